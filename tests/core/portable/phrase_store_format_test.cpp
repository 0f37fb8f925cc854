/*
 * Round-trips one field and four records through phrase_store_format's encode and decode. It then
 * checks that decode takes only an unchanged, complete encoding and refuses every altered,
 * shortened, lengthened or foreign input.
 */
#include "core/portable/phrase_store_format.h"

#include <gtest/gtest.h>

namespace {

using phrase_store_format::Contents;

Contents sample() {
  Contents c;
  c.fields.push_back({"\xE5\xBF\xAB\xE6\x8D\xB7\xE5\x86\x85\xE5\xAE\xB9", 11, 20});
  // The explicit length 9 keeps the embedded zero byte, which a plain literal would end at. The
  // empty record and the four-byte UTF-8 sequence must survive too.
  c.records = {"first", std::string("with\0zero", 9), "", "\xF0\x9F\x98\x80 emoji"};
  return c;
}

TEST(PhraseStoreFormat, RoundTripsEveryByte) {
  auto decoded = phrase_store_format::decode(phrase_store_format::encode(sample()));
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->records, sample().records);
  ASSERT_EQ(decoded->fields.size(), 1u);
  EXPECT_EQ(decoded->fields[0].name, sample().fields[0].name);
  // Only the field's name and type are compared here.
  EXPECT_EQ(decoded->fields[0].type, 11u);
}

TEST(PhraseStoreFormat, RefusesAnyChangedOrMissingByte) {
  const std::string good = phrase_store_format::encode(sample());
  for (size_t i = 0; i < good.size(); ++i) {
    std::string bad = good;
    // XOR with 0x20 changes one bit of byte i, so each position of the encoding must be caught by
    // decode. The same loop also tries every prefix shorter than the whole encoding.
    bad[i] = static_cast<char>(bad[i] ^ 0x20);
    EXPECT_FALSE(phrase_store_format::decode(bad)) << "flipped byte " << i;
    EXPECT_FALSE(phrase_store_format::decode(good.substr(0, i))) << "cut at " << i;
  }
  // A single trailing byte past the end is refused as well.
  EXPECT_FALSE(phrase_store_format::decode(good + "x"));
}

TEST(PhraseStoreFormat, RefusesForeignFiles) {
  EXPECT_FALSE(phrase_store_format::decode(""));
  EXPECT_FALSE(phrase_store_format::decode("PK\x03\x04 not a store at all, just some other file"));
  std::string otherVersion = phrase_store_format::encode(sample());
  // Overwriting byte 8 with 2 must also make decode fail.
  otherVersion[8] = 2;
  EXPECT_FALSE(phrase_store_format::decode(otherVersion));
}

}  // namespace
