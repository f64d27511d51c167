#include "service/peer_filter.h"

#include <arpa/inet.h>

#include <charconv>

#include "core/errors.h"
#include "core/net/net_texts.h"

namespace orven {

std::optional<std::uint32_t> ParseIpv4(std::string_view text) {
  const std::string s(text);
  in_addr a{};
  if (::inet_pton(AF_INET, s.c_str(), &a) != 1) return std::nullopt;
  return ntohl(a.s_addr);
}

bool IsLoopbackAddress(std::string_view address) {
  if (address == "::1") return true;
  const auto a = ParseIpv4(address);
  return a && (*a >> 24) == 127;
}

namespace {
std::uint32_t Mask(int bits) { return bits == 0 ? 0 : ~std::uint32_t{0} << (32 - bits); }
}  // namespace

TPeerFilter TPeerFilter::Parse(std::string_view text) {
  TPeerFilter filter;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const auto end = text.find_first_of(", ;\t", pos);
    const std::string_view item =
        text.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
    pos = end == std::string_view::npos ? text.size() : end + 1;
    if (item.empty()) continue;
    TNetRange r;
    std::string_view addr = item;
    if (const auto slash = item.find('/'); slash != std::string_view::npos) {
      addr = item.substr(0, slash);
      const std::string_view bits = item.substr(slash + 1);
      const auto [p, ec] = std::from_chars(bits.data(), bits.data() + bits.size(), r.bits);
      if (ec != std::errc() || p != bits.data() + bits.size() || r.bits < 0 || r.bits > 32)
        throw EInvalid(NetFormat("Неверная сеть в ALLOWNET: %1", {item}));
    }
    const auto a = ParseIpv4(addr);
    if (!a) throw EInvalid(NetFormat("Неверная сеть в ALLOWNET: %1", {item}));
    r.address = *a & Mask(r.bits);
    filter.ranges_.push_back(r);
  }
  return filter;
}

TPeerFilter TPeerFilter::Loopback() { return Parse("127.0.0.0/8"); }

bool TPeerFilter::Allows(std::string_view peer_address) const {
  std::optional<std::uint32_t> a = ParseIpv4(peer_address);
  if (!a && peer_address == "::1") a = ParseIpv4("127.0.0.1");
  if (!a) return false;
  for (const auto& r : ranges_)
    if ((*a & Mask(r.bits)) == r.address) return true;
  return false;
}

}  // namespace orven
