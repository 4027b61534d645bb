#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <webkit/webkit.h>

namespace qprism::gtk {

// The desktop's save dialog, modal over the window that holds `over`, offering `suggestedName`
// (already cleaned, see contract::suggestedFileName). `done` gets the chosen file, or nothing when
// the user cancelled; the dialog has asked about replacing an existing file.
void askWhereToSave(GtkWidget* over, const std::string& suggestedName,
                    std::function<void(std::optional<std::filesystem::path>)> done);

// A download the page started: the user chooses the file in the save dialog, or it is cancelled
// before it writes anything.
void askWhereToDownload(WebKitDownload* download);

// The page's text saves (contract/save_text.h) for one view, while it exists: registers the
// message handler on `content` and answers each request. `unattended`: every request is answered
// "cancelled".
class TextSaves {
public:
    TextSaves(WebKitUserContentManager* content, GtkWidget* view, bool unattended);
    ~TextSaves();
    TextSaves(const TextSaves&) = delete;
    TextSaves& operator=(const TextSaves&) = delete;

private:
    static gboolean onMessage(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply,
                              gpointer self);

    WebKitUserContentManager* content_;
    GtkWidget* view_;
    bool unattended_;
    // A save dialog the page asked for is open. Shared with the dialog, which may outlive this.
    std::shared_ptr<bool> dialogOpen_ = std::make_shared<bool>(false);
};

// The page's automatic backups (contract/backup.h) for one view: kept in `folder`, never in the
// unattended modes.
class Backups {
public:
    Backups(WebKitUserContentManager* content, std::filesystem::path folder, bool unattended);
    ~Backups();
    Backups(const Backups&) = delete;
    Backups& operator=(const Backups&) = delete;

private:
    static gboolean onMessage(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply,
                              gpointer self);

    WebKitUserContentManager* content_;
    std::filesystem::path folder_;
    bool unattended_;
};

}  // namespace qprism::gtk
