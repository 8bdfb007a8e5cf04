// The address a post links to: none unless configured, the environment
// before the build, and only a plain web address.
#include "platform/services/share_link.h"

#include <gtest/gtest.h>

namespace {

TEST(ShareLink, TheEnvironmentOverridesTheBuildAndOnlyAPlainWebAddressIsUsed) {
    struct Case {
        std::optional<std::string_view> environment;
        const char* build;
        const char* link;
        bool problem;
    };
    const Case cases[] = {
        {std::nullopt, "", "", false},  // nothing configured: no link
        {std::nullopt, "https://example.org/a", "https://example.org/a", false},
        {"https://example.org/b", "https://example.org/a", "https://example.org/b", false},
        {"", "https://example.org/a", "", false},  // set and empty: no link
        {"http://example.org", "", "http://example.org", false},
        {"javascript:alert(1)", "", "", true},
        {"https://example.org/a b", "", "", true},  // would run into the text
        {"https://example.org/\nx", "", "", true},
        {"https://", "", "", true},
        {"ftp://example.org", "https://example.org/a", "", true},  // a bad override is no fallback to the build
    };
    for (const Case& c : cases) {
        std::string problem;
        EXPECT_EQ(ChooseShareLink(c.environment, c.build, &problem), c.link) << c.environment.value_or("(unset)");
        EXPECT_EQ(!problem.empty(), c.problem) << problem;
    }
    EXPECT_EQ(ChooseShareLink(std::string(3000, 'a').insert(0, "https://"), "", nullptr), "");
}

}  // namespace
