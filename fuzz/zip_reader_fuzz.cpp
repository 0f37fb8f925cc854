// Any bytes as a data archive: the reader refuses them or extracts them without a memory fault, never
// unpacks past an entry's recorded size, and the name checks take whatever names come out.
#include <cstdlib>

#include "settings/portable/zip_format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view archive(reinterpret_cast<const char*>(data), size);
  zip_format::Reader reader(archive, zip_format::Limits{uint64_t{64} << 20, 1000});
  if (reader.problem() != zip_format::Problem::none) return 0;
  std::vector<std::string> names;
  std::string bytes;
  for (const auto& entry : reader.entries()) {
    names.push_back(entry.name);
    const zip_format::Problem p = reader.extract(entry, bytes);
    if (bytes.size() > uint64_t{entry.size} + 1) std::abort();
    if (p == zip_format::Problem::none && bytes.size() != entry.size) std::abort();
  }
  zip_format::checkNames(names);
  return 0;
}
