// The program's own answer to SDL's one question before it makes a
// Wayland window without GL: the instance extensions, in Vulkan's
// two-call form, and nothing else.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/desktop/wayland_frame.h"

extern "C" void* vkGetInstanceProcAddr(void* instance, const char* name);

namespace {

struct Extension {
    char extensionName[256];
    uint32_t specVersion;
};
using Enumerate = int (*)(const char*, uint32_t*, void*);

Enumerate Answer() {
    return reinterpret_cast<Enumerate>(vkGetInstanceProcAddr(nullptr, "vkEnumerateInstanceExtensionProperties"));
}

TEST(WindowWithoutGl, AnswersOnlyTheExtensionQuestion) {
    ASSERT_NE(Answer(), nullptr);
    int instance = 0;
    for (const char* other : {"vkCreateInstance", "vkEnumerateInstanceLayerProperties", ""})
        EXPECT_EQ(vkGetInstanceProcAddr(nullptr, other), nullptr) << other;
    EXPECT_EQ(vkGetInstanceProcAddr(&instance, "vkEnumerateInstanceExtensionProperties"), nullptr);
    EXPECT_EQ(vkGetInstanceProcAddr(nullptr, nullptr), nullptr);
}

TEST(WindowWithoutGl, NamesTheSurfaceExtensionsInTheTwoCallForm) {
    Enumerate enumerate = Answer();
    ASSERT_NE(enumerate, nullptr);
    uint32_t count = 0;
    ASSERT_EQ(enumerate(nullptr, &count, nullptr), 0);
    ASSERT_EQ(count, 2u);
    std::vector<Extension> all(count);
    ASSERT_EQ(enumerate(nullptr, &count, all.data()), 0);
    EXPECT_EQ(std::string(all[0].extensionName), "VK_KHR_surface");
    EXPECT_EQ(std::string(all[1].extensionName), "VK_KHR_wayland_surface");

    // Too little room: what fits, and "incomplete".
    Extension one{};
    uint32_t room = 1;
    EXPECT_EQ(enumerate(nullptr, &room, &one), 5);
    EXPECT_EQ(room, 1u);
    EXPECT_EQ(std::string(one.extensionName), "VK_KHR_surface");

    uint32_t layers = 7;
    EXPECT_EQ(enumerate("VK_LAYER_anything", &layers, nullptr), 0);
    EXPECT_EQ(layers, 0u);
}

TEST(WindowWithoutGl, OffersNothingOffWayland) {
    // The tests run without a video driver: no window to make, no flags.
    WindowWithoutGl none;
    EXPECT_EQ(none.flags(), 0u);
}

}  // namespace
