// The fortune screen: the drawing scene, the result card with stars, sign,
// saying and lucky item, the cat and the character's small figures, the
// white wipe, and the back and share buttons.
#pragma once

class GameObject;
class Runtime;

// Built hidden under `canvas`; returns the screen object ("OmikujiObj").
GameObject& BuildOmikujiScreen(Runtime& rt, GameObject& canvas);
