// Asks the desktop's own file chooser for a picture of the user's. The
// answer comes later, on the main thread, through `done`. Unavailable means
// no chooser answered in time (none on this desktop, or it hung): the app
// then offers its own list of the pictures folder.
#pragma once
#include <functional>
#include <string>

enum class ChooserAnswer { Chosen, Cancelled, Unavailable };
const char* ChooserAnswerName(ChooserAnswer answer);

class PictureChooser {
public:
    // `path` is the chosen local file, empty unless Chosen.
    using Done = std::function<void(ChooserAnswer answer, const std::string& path)>;
    virtual ~PictureChooser() = default;
    // One question at a time: a second call while one is open answers
    // Cancelled to the new caller at once.
    virtual void Choose(const std::string& title, Done done) = 0;
};
