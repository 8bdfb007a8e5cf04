/*
 * Settles on one address from two sources: ConfigureShareLink asks ConfiguredShareLink, which
 * reads the environment and leaves the decision to ChooseShareLink. A refusal comes back as text
 * in the problem string, which stays empty when there is nothing to log.
 */
#include "platform/services/share_link.h"

#include <algorithm>
#include <cstdlib>

#ifndef LUMINABEL_SHARE_LINK
#define LUMINABEL_SHARE_LINK ""
#endif

namespace {
constexpr size_t kMaxLinkBytes = 2000;

// One word of printable ASCII after http:// or https://, so it never runs into the text.
bool IsPlainWebAddress(std::string_view link) {
    std::string_view rest;
    if (link.starts_with("https://")) rest = link.substr(8);
    else if (link.starts_with("http://")) rest = link.substr(7);
    else return false;
    return !rest.empty() && link.size() <= kMaxLinkBytes &&
           std::all_of(link.begin(), link.end(), [](char c) { return c > ' ' && c < 0x7F; });
}
}  // namespace

std::string ChooseShareLink(std::optional<std::string_view> environment, std::string_view build, std::string* problem) {
    std::string_view link = environment ? *environment : build;
    // A refused environment value does not fall back to the build's.
    if (link.empty() || IsPlainWebAddress(link)) return std::string(link);
    if (problem)
        *problem = std::string(environment ? "LUMINABEL_SHARE_LINK" : "the build's LUMINABEL_SHARE_LINK") +
                   " is not a plain http or https address; posts carry no link";
    return "";
}

std::string ConfiguredShareLink(std::string* problem) {
    const char* environment = std::getenv("LUMINABEL_SHARE_LINK");
    return ChooseShareLink(environment ? std::optional<std::string_view>(environment) : std::nullopt,
                           LUMINABEL_SHARE_LINK, problem);
}

void ConfigureShareLink(ShareSheet& share, Log& log) {
    std::string problem;
    share.profileLink = ConfiguredShareLink(&problem);
    if (!problem.empty()) log.Line("Share: " + problem);
}
