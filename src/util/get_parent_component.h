// Search for a component up the scene tree.
#pragma once
#include <concepts>

template<class Node, class T>
concept NodeWithComponents = requires(Node& node) {
    { node.parent() } -> std::convertible_to<Node*>;
    { node.template GetComponent<T>() } -> std::convertible_to<T*>;
};

// The first T carried by an ancestor of `node` (parent, grandparent, ... up to
// the root). The node itself is not examined: a control looking for the panel
// it sits on must not find itself when it is also a panel.
template<class T, class Node>
requires NodeWithComponents<Node, T> T* GetParentComponent(Node* node) {
    if (!node) return nullptr;
    for (Node* ancestor = node->parent(); ancestor; ancestor = ancestor->parent()) {
        if (T* component = ancestor->template GetComponent<T>()) return component;
    }
    return nullptr;
}
