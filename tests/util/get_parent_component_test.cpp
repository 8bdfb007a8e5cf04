#include "util/get_parent_component.h"

#include <type_traits>

#include <gtest/gtest.h>

namespace {

struct Panel {
    int id = 0;
};
struct Button {};

// A scene node with at most one Panel and one Button attached.
struct FakeNode {
    FakeNode* parentNode = nullptr;
    Panel* panel = nullptr;
    Button* button = nullptr;

    FakeNode* parent() { return parentNode; }

    template<class T> T* GetComponent() {
        if constexpr (std::is_same_v<T, Panel>) return panel;
        else if constexpr (std::is_same_v<T, Button>) return button;
        else return nullptr;
    }
};

}  // namespace

TEST(GetParentComponent, FindsTheNearestAncestorButNotTheNodeItself) {
    Panel outer{1};
    Panel inner{2};
    Panel own{3};
    FakeNode root{nullptr, &outer, nullptr};
    FakeNode middle{&root, &inner, nullptr};
    FakeNode plain{&middle, nullptr, nullptr};
    FakeNode leaf{&plain, &own, nullptr};

    EXPECT_EQ(GetParentComponent<Panel>(&leaf), &inner);
    EXPECT_EQ(GetParentComponent<Panel>(&middle), &outer);
    EXPECT_EQ(GetParentComponent<Panel>(&root), nullptr);
    EXPECT_EQ(GetParentComponent<Button>(&leaf), nullptr);
    EXPECT_EQ(GetParentComponent<Panel>(static_cast<FakeNode*>(nullptr)), nullptr);
}

TEST(GetParentComponent, WalksUpToTheRoot) {
    Button atRoot;
    FakeNode root{nullptr, nullptr, &atRoot};
    FakeNode nodes[20];
    nodes[0].parentNode = &root;
    for (int i = 1; i < 20; ++i) nodes[i].parentNode = &nodes[i - 1];
    EXPECT_EQ(GetParentComponent<Button>(&nodes[19]), &atRoot);
}
