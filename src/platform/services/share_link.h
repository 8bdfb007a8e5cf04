// The web address a share post links to. None unless configured: the
// environment variable LUMINABEL_SHARE_LINK (set and empty: none), else the
// build option of the same name. Only a plain http or https address is used.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/services.h"

// The configured address, or empty; *problem says why a configured one is not used.
std::string ConfiguredShareLink(std::string* problem);
// From the given environment value (none: not set) and build value.
std::string ChooseShareLink(std::optional<std::string_view> environment, std::string_view build, std::string* problem);
// Gives `share` the configured address; a refused one is logged.
void ConfigureShareLink(ShareSheet& share, Log& log);
