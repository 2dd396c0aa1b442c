// Counts flashes in what a window shows, frame by frame, as the general flash
// threshold counts them: a flash is a pair of opposing changes in relative
// luminance of 0.1 or more where the darker state is below 0.8. Every pixel
// keeps its changes; the meter reports, per pixel, the most changes seen in
// any one second: more than six (three pairs) is more than three flashes.
// Pixels are taken in blocks of 2 x 2 (their mean luminance); areas are
// counted in pixels.
#pragma once

#include <QImage>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace zarn::testing {

class FlashMeter {
 public:
  // The area a flash may cover at most: a quarter of a 10 degree field of
  // view at the usual distance, 341 x 256 pixels of a 1024 x 768 screen.
  static constexpr int kAreaLimit = 341 * 256 / 4;

  // A frame shown from time t (ms) on.
  void add(long long t, const QImage& frame) {
    const QImage img = frame.convertToFormat(QImage::Format_RGB32);
    const bool first = anchor_.empty();
    if (first) {
      size_ = QSize(img.width() / 2, img.height() / 2);
      const std::size_t n = static_cast<std::size_t>(size_.width()) * static_cast<std::size_t>(size_.height());
      anchor_.assign(n, 0.f);
      dir_.assign(n, 0);
      times_.assign(n, {});
      seen_.assign(n, 0);
      most_.assign(n, 0);
    } else if (QSize(img.width() / 2, img.height() / 2) != size_) {
      return;
    }
    const std::size_t rowbytes = static_cast<std::size_t>(img.width()) * sizeof(QRgb);
    for (int y = 0; y < size_.height(); ++y) {
      const auto* a = reinterpret_cast<const QRgb*>(img.constScanLine(2 * y));
      const auto* b = reinterpret_cast<const QRgb*>(img.constScanLine(2 * y + 1));
      // Rows that did not change change no pixel's count.
      if (!first && std::memcmp(a, last_.constScanLine(2 * y), rowbytes) == 0 &&
          std::memcmp(b, last_.constScanLine(2 * y + 1), rowbytes) == 0)
        continue;
      for (int x = 0; x < size_.width(); ++x) {
        const float l = (luminance(a[2 * x]) + luminance(a[2 * x + 1]) + luminance(b[2 * x]) + luminance(b[2 * x + 1])) / 4;
        if (first) anchor_[index(x, y)] = l;
        else step(index(x, y), l, t);
      }
    }
    last_ = img;
  }

  // The most flashes any pixel made in one second (half a flash for a change
  // without its pair).
  double peak() const { return most_.empty() ? 0 : *std::max_element(most_.begin(), most_.end()) / 2.0; }
  // Pixels that flashed more than `rate` times in some second.
  int areaabove(int rate) const {
    return 4 * static_cast<int>(std::count_if(most_.begin(), most_.end(), [rate](int n) { return n > 2 * rate; }));
  }
  // Where the flashes are: each pixel grey by its flashes a second (white at
  // six or more), red where above three.
  QImage map() const {
    QImage img(size_, QImage::Format_RGB32);
    for (int y = 0; y < size_.height(); ++y)
      for (int x = 0; x < size_.width(); ++x) {
        const int n = most_[index(x, y)];
        img.setPixel(x, y, n > 6 ? qRgb(255, 0, 0) : qRgb(n * 40, n * 40, n * 40));
      }
    return img;
  }
  // The flashes a second reached over an area of the limit's size: the rate
  // that kAreaLimit pixels all reached.
  double rateoverlimitarea() const {
    const int blocks = kAreaLimit / 4;
    if (most_.size() < static_cast<std::size_t>(blocks)) return 0;
    std::vector<int> v = most_;
    std::nth_element(v.begin(), v.begin() + (blocks - 1), v.end(), std::greater<int>());
    return v[static_cast<std::size_t>(blocks - 1)] / 2.0;
  }

 private:
  static float luminance(QRgb c) {
    static const std::array<float, 256> lin = [] {
      std::array<float, 256> t{};
      for (int i = 0; i < 256; ++i) {
        const double v = i / 255.0;
        t[static_cast<std::size_t>(i)] = static_cast<float>(v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4));
      }
      return t;
    }();
    return 0.2126f * lin[qRed(c)] + 0.7152f * lin[qGreen(c)] + 0.0722f * lin[qBlue(c)];
  }
  std::size_t index(int x, int y) const {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(size_.width()) + static_cast<std::size_t>(x);
  }
  void step(std::size_t i, float l, long long t) {
    float& a = anchor_[i];
    std::int8_t& d = dir_[i];
    const float diff = l - a;
    // A change that goes on in the same direction is the same change.
    if (d != 0 && (diff > 0) == (d > 0) && diff != 0) {
      a = l;
      return;
    }
    if (std::fabs(diff) < 0.1f || std::min(l, a) >= 0.8f) return;
    d = diff > 0 ? 1 : -1;
    a = l;
    // The changes of the last second, this one included.
    auto& ring = times_[i];
    int within = 1;
    for (int k = 0; k < kRing && k < seen_[i]; ++k) within += t - ring[static_cast<std::size_t>(k)] < 1000;
    ring[static_cast<std::size_t>(seen_[i] % kRing)] = static_cast<std::int32_t>(t);
    ++seen_[i];
    most_[i] = std::max(most_[i], within);
  }
  static constexpr int kRing = 12;
  QSize size_;
  QImage last_;
  std::vector<float> anchor_;
  std::vector<std::int8_t> dir_;
  std::vector<std::array<std::int32_t, kRing>> times_;
  std::vector<int> seen_;
  std::vector<int> most_;
};

}  // namespace zarn::testing
