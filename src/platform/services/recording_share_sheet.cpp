/*
 * The request is stored before the callback runs, so a callback that looks at the kept requests
 * finds its own there, still inside the caller's Open.
 */
#include "platform/services/recording_share_sheet.h"

void RecordingShareSheet::Open(const ShareRequest& request, ShareCallback onResult) {
    requests.push_back(request);
    if (trace_) {
        trace_->Event("share", {{"title", request.title},
                                {"text", request.text},
                                {"file", request.files.empty() ? std::string() : request.files.front()},
                                {"link", request.link}});
    }
    if (onResult) onResult(ShareStatus::NotDetermined, "");
}
