#include "send/send_guard.h"

#include <memory>

#include "core/handles.h"
#include "send/portable/rights.h"

namespace {

HWND topLevelOf(HWND window) { return window ? GetAncestor(window, GA_ROOT) : nullptr; }

std::optional<unsigned long> integrityLevelOfToken(HANDLE process) {
  HANDLE rawToken = nullptr;
  if (!OpenProcessToken(process, TOKEN_QUERY, &rawToken)) return std::nullopt;
  const UniqueHandle token(rawToken);
  DWORD size = 0;
  GetTokenInformation(token.get(), TokenIntegrityLevel, nullptr, 0, &size);
  if (size < sizeof(TOKEN_MANDATORY_LABEL)) return std::nullopt;
  std::unique_ptr<unsigned char[]> buffer(new unsigned char[size]);
  if (!GetTokenInformation(token.get(), TokenIntegrityLevel, buffer.get(), size, &size)) return std::nullopt;
  PSID sid = reinterpret_cast<TOKEN_MANDATORY_LABEL*>(buffer.get())->Label.Sid;
  if (!sid || !IsValidSid(sid) || *GetSidSubAuthorityCount(sid) == 0) return std::nullopt;
  return *GetSidSubAuthority(sid, *GetSidSubAuthorityCount(sid) - 1u);
}

}  // namespace

std::optional<unsigned long> integrityLevelOf(DWORD processId) {
  if (processId == GetCurrentProcessId()) return integrityLevelOfToken(GetCurrentProcess());
  const UniqueHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId));
  if (!process) return std::nullopt;
  return integrityLevelOfToken(process.get());
}

SendGuard SendGuard::ofForeground() {
  SendGuard guard;
  guard.target_ = topLevelOf(GetForegroundWindow());
  if (!guard.target_) return guard;
  DWORD processId = 0;
  const DWORD thread = GetWindowThreadProcessId(guard.target_, &processId);
  GUITHREADINFO info{sizeof(info)};
  if (thread && GetGUIThreadInfo(thread, &info)) guard.focus_ = info.hwndFocus;
  // The target's rights do not change while it is the target: asked once, at the start.
  if (processId != GetCurrentProcessId() &&
      keysBlockedByRights(integrityLevelOf(processId), integrityLevelOf(GetCurrentProcessId())))
    guard.verdict_ = SendOutcome::targetElevated;
  return guard;
}

SendOutcome SendGuard::check() {
  if (verdict_ == SendOutcome::sent && topLevelOf(GetForegroundWindow()) != target_) verdict_ = SendOutcome::windowChanged;
  return verdict_;
}
