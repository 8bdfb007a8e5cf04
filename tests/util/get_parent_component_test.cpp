/*
 * Checks the upward component search on small hand-linked node chains, where each node points to
 * its parent and the lookup reads plain pointer fields. Results are compared by address, so a hit
 * must be the very object attached to the expected ancestor.
 */
#include "util/get_parent_component.h"

#include <type_traits>

#include <gtest/gtest.h>

namespace {

struct FakePanel {
    int id = 0;
};
struct FakeButton {};

// A scene node with at most one FakePanel and one FakeButton attached.
struct FakeNode {
    FakeNode* parentNode = nullptr;
    FakePanel* panel = nullptr;
    FakeButton* button = nullptr;

    FakeNode* parent() { return parentNode; }

    template<class T> T* GetComponent() {
        if constexpr (std::is_same_v<T, FakePanel>) return panel;
        else if constexpr (std::is_same_v<T, FakeButton>) return button;
        else return nullptr;
    }
};

}  // namespace

TEST(GetParentComponent, FindsTheNearestAncestorButNotTheNodeItself) {
    FakePanel outer{1};
    FakePanel inner{2};
    FakePanel own{3};
    FakeNode root{nullptr, &outer, nullptr};
    FakeNode middle{&root, &inner, nullptr};
    FakeNode plain{&middle, nullptr, nullptr};
    FakeNode leaf{&plain, &own, nullptr};

    // The leaf's own panel (id 3) is skipped and plain has none, so the search ends at middle with
    // id 2 and never reaches outer.
    EXPECT_EQ(GetParentComponent<FakePanel>(&leaf), &inner);
    EXPECT_EQ(GetParentComponent<FakePanel>(&middle), &outer);
    EXPECT_EQ(GetParentComponent<FakePanel>(&root), nullptr);
    EXPECT_EQ(GetParentComponent<FakeButton>(&leaf), nullptr);
    EXPECT_EQ(GetParentComponent<FakePanel>(static_cast<FakeNode*>(nullptr)), nullptr);
}

TEST(GetParentComponent, WalksUpToTheRoot) {
    FakeButton atRoot;
    FakeNode root{nullptr, nullptr, &atRoot};
    // Nodes start with null components, so from nodes[19] the search must pass 19 empty ancestors
    // before root.
    FakeNode nodes[20];
    nodes[0].parentNode = &root;
    for (int i = 1; i < 20; ++i) nodes[i].parentNode = &nodes[i - 1];
    EXPECT_EQ(GetParentComponent<FakeButton>(&nodes[19]), &atRoot);
}
