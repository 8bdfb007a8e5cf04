#pragma once
#include <vector>

#include "platform/engine/services.h"

// Headless and tests: nothing is shown. Each request is kept, written as a
// trace `share` event and answered NotDetermined at once.
class RecordingShareSheet : public ShareSheet {
public:
    explicit RecordingShareSheet(Trace* trace = nullptr) : trace_(trace) {}
    void Open(const ShareRequest& request, ShareCallback onResult) override;
    std::vector<ShareRequest> requests;

private:
    Trace* trace_;
};
