// Phrase filter speed: the index built once for 10 000 phrases, then one filter per keystroke as a
// query is typed in the list's search strip. Also prints the size of the pinyin table.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "bench_clock.h"
#include "phraselist/portable/phrase_filter.h"
#include "phraselist/portable/pinyin_table_data.h"

namespace {

// Customer-service sentences put together from parts, so that every phrase differs.
std::vector<std::wstring> makePhrases(int count) {
  const wchar_t* openings[] = {L"您好，", L"亲，", L"尊敬的VIP会员，", L"", L"不好意思，", L"感谢您的耐心等待，"};
  const wchar_t* bodies[] = {L"您的退款已原路返回", L"快递已发货，请注意查收", L"订单已为您备注加急",
                             L"长时间没有收到货请联系我们", L"银行卡还款成功", L"重新发货需要一到两天",
                             L"请问还有什么可以帮您？", L"ＶＩＰ专属客服为您服务", L"发票会在7个工作日内开出",
                             L"店长推荐的商品正在打折😀", L"旅行箱已补发，单号稍后发您", L"退换货请在七天内申请"};
  const wchar_t* endings[] = {L"。", L"，祝您生活愉快！", L"🎉", L"，谢谢！", L"", L"，有问题随时找我。"};
  std::vector<std::wstring> phrases;
  phrases.reserve(count);
  unsigned seed = 12345;
  auto next = [&seed](unsigned n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % n;
  };
  for (int i = 0; i < count; ++i) {
    phrases.push_back(std::wstring(openings[next(std::size(openings))]) + bodies[next(std::size(bodies))] +
                      L"（编号" + std::to_wstring(i) + L"）" + endings[next(std::size(endings))]);
  }
  return phrases;
}

}  // namespace

int main() {
  using namespace pinyin_data;
  const size_t tableBytes = kSyllableText.size() + kSyllableStarts.size_bytes() + kSetStarts.size_bytes() +
                            kSetSyllables.size_bytes() + kDenseSets.size_bytes() + kSparseEntries.size_bytes();
  std::printf("pinyin table: %zu bytes (dense %zu, sparse %zu entries, %zu reading sets, %zu syllables)\n",
              tableBytes, kDenseSets.size(), kSparseEntries.size(), kSetStarts.size() - 1,
              kSyllableStarts.size() - 1);

  const std::vector<std::wstring> phrases = makePhrases(10000);
  constexpr int kRounds = 20;
  double buildTotal = 0;
  phrase_filter::Index index;
  for (int r = 0; r < kRounds; ++r) {
    const double t0 = nowMs();
    index = phrase_filter::Index(phrases);
    buildTotal += nowMs() - t0;
  }
  std::printf("index of %zu phrases: %.2f ms\n\n", phrases.size(), buildTotal / kRounds);

  // The median shows the filter's own cost; the worst also holds the first round's setup and any
  // moment the machine gave to other work.
  std::printf("%-12s %8s %12s %12s\n", "keystroke", "rows", "median (ms)", "worst (ms)");
  const wchar_t* keystrokes[] = {L"t", L"tk", L"tku", L"tkua", L"请", L"请问", L"退款", L"tuikuan", L"zhx", L"xyzq"};
  const char* labels[] = {"t", "tk", "tku", "tkua", "(qing)", "(qingwen)", "(tuikuan)", "tuikuan", "zhx", "xyzq"};
  for (size_t k = 0; k < std::size(keystrokes); ++k) {
    std::vector<double> times;
    size_t rows = 0;
    for (int r = 0; r < kRounds; ++r) {
      const double t0 = nowMs();
      rows = phrase_filter::filter(index, keystrokes[k]).size();
      times.push_back(nowMs() - t0);
    }
    std::sort(times.begin(), times.end());
    std::printf("%-12s %8zu %12.2f %12.2f\n", labels[k], rows, times[times.size() / 2], times.back());
  }
  return 0;
}
