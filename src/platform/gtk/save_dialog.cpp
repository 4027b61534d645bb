#include "platform/gtk/save_dialog.h"

#include <string_view>
#include <utility>

#include "contract/page_contract.h"
#include "contract/backup.h"
#include "contract/save_text.h"
#include "platform/gtk/gobject_ptr.h"
#include "platform/posix/backup_folder.h"
#include "platform/posix/replace_file.h"

namespace qprism::gtk {
namespace {

using Chosen = std::function<void(std::optional<std::filesystem::path>)>;

struct Asked {
    GObjectPtr<GtkFileChooserNative> chooser;
    Chosen done;
};

void answer(WebKitScriptMessageReply* reply, JSCContext* context,
            std::initializer_list<std::pair<const char*, GObjectPtr<JSCValue>>> fields) {
    GObjectPtr<JSCValue> object = GObjectPtr<JSCValue>::adopt(jsc_value_new_object(context, nullptr, nullptr));
    for (const auto& [key, value] : fields) jsc_value_object_set_property(object.get(), key, value.get());
    webkit_script_message_reply_return_value(reply, object.get());
}

GObjectPtr<JSCValue> text(JSCContext* context, const std::string& value) {
    return GObjectPtr<JSCValue>::adopt(jsc_value_new_string(context, value.c_str()));
}

GObjectPtr<JSCValue> property(JSCValue* object, const char* name) {
    if (!jsc_value_is_object(object)) return {};
    return GObjectPtr<JSCValue>::adopt(jsc_value_object_get_property(object, name));
}

// The string's UTF-8 bytes whole: a NUL inside it stays, where a C string would end there.
std::optional<std::string> bytesOf(JSCValue* value) {
    if (!value || !jsc_value_is_string(value)) return std::nullopt;
    GBytesPtr bytes(jsc_value_to_string_as_bytes(value));
    if (!bytes) return std::nullopt;
    gsize size = 0;
    const auto* data = static_cast<const char*>(g_bytes_get_data(bytes.get(), &size));
    return std::string(data ? data : "", size);
}

contract::SaveTextRequest requestOf(JSCValue* message) {
    contract::SaveTextRequest request;
    const auto name = property(message, "name");
    request.name = bytesOf(name.get());
    const auto textValue = property(message, "text");
    request.text = bytesOf(textValue.get());
    const auto length = property(message, "length");
    if (length && jsc_value_is_number(length.get())) request.length = jsc_value_to_double(length.get());
    return request;
}

}  // namespace

void askWhereToSave(GtkWidget* over, const std::string& suggestedName, Chosen done) {
    GtkRoot* root = over ? gtk_widget_get_root(over) : nullptr;
    GtkFileChooserNative* chooser = gtk_file_chooser_native_new(
        "Save", root ? GTK_WINDOW(root) : nullptr, GTK_FILE_CHOOSER_ACTION_SAVE, "_Save", "_Cancel");
    gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(chooser), TRUE);
    gtk_file_chooser_set_current_name(GTK_FILE_CHOOSER(chooser), suggestedName.c_str());
    auto* asked = new Asked{GObjectPtr<GtkFileChooserNative>::adopt(chooser), std::move(done)};
    g_signal_connect(chooser, "response", G_CALLBACK(+[](GtkNativeDialog* dialog, int response, gpointer data) {
                         std::unique_ptr<Asked> pending(static_cast<Asked*>(data));
                         g_signal_handlers_disconnect_by_data(dialog, data);
                         GObjectPtr<GFile> file;
                         if (response == GTK_RESPONSE_ACCEPT)
                             file = GObjectPtr<GFile>::adopt(gtk_file_chooser_get_file(GTK_FILE_CHOOSER(dialog)));
                         GCharPtr path(file ? g_file_get_path(file.get()) : nullptr);
                         pending->done(path ? std::optional<std::filesystem::path>(path.get()) : std::nullopt);
                     }),
                     asked);
    gtk_native_dialog_show(GTK_NATIVE_DIALOG(chooser));
}

void askWhereToDownload(WebKitDownload* download) {
    g_signal_connect(download, "decide-destination", G_CALLBACK(+[](WebKitDownload* d, gchar* suggested, gpointer) -> gboolean {
                         askWhereToSave(GTK_WIDGET(webkit_download_get_web_view(d)),
                                        contract::suggestedFileName(suggested ? suggested : "", "download"),
                                        [download = GObjectPtr<WebKitDownload>::retain(d)](
                                            std::optional<std::filesystem::path> chosen) {
                                            if (!chosen) {
                                                webkit_download_cancel(download.get());
                                                return;
                                            }
                                            // The dialog has asked about replacing an existing file.
                                            webkit_download_set_allow_overwrite(download.get(), TRUE);
                                            webkit_download_set_destination(download.get(), chosen->c_str());
                                        });
                         // Handled: the download waits until a destination is set or it is cancelled.
                         return TRUE;
                     }),
                     nullptr);
}

TextSaves::TextSaves(WebKitUserContentManager* content, GtkWidget* view, bool unattended)
    : content_(content), view_(view), unattended_(unattended) {
    const std::string handler(contract::kSaveTextHandler);
    g_signal_connect(content_, ("script-message-with-reply-received::" + handler).c_str(), G_CALLBACK(onMessage), this);
    webkit_user_content_manager_register_script_message_handler_with_reply(content_, handler.c_str(), nullptr);
}

TextSaves::~TextSaves() {
    g_signal_handlers_disconnect_by_data(content_, this);
    webkit_user_content_manager_unregister_script_message_handler(content_, std::string(contract::kSaveTextHandler).c_str(),
                                                                  nullptr);
}

gboolean TextSaves::onMessage(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply,
                              gpointer data) {
    auto* self = static_cast<TextSaves*>(data);
    JSCContext* context = jsc_value_get_context(message);
    const contract::SaveTextRequest request = requestOf(message);
    const auto decision = contract::decideSaveText(request, self->unattended_, *self->dialogOpen_);
    using Kind = contract::SaveTextDecision::Kind;
    if (decision.kind == Kind::cancel) {
        answer(reply, context, {{"cancelled", GObjectPtr<JSCValue>::adopt(jsc_value_new_boolean(context, TRUE))}});
        return TRUE;
    }
    if (decision.kind == Kind::refuse) {
        answer(reply, context, {{"error", text(context, decision.reason)}});
        return TRUE;
    }
    *self->dialogOpen_ = true;
    askWhereToSave(self->view_, decision.suggestedName,
                   [reply = webkit_script_message_reply_ref(reply), context = GObjectPtr<JSCContext>::retain(context),
                    bytes = std::move(*request.text), open = self->dialogOpen_](std::optional<std::filesystem::path> chosen) {
                       *open = false;
                       if (!chosen) {
                           answer(reply, context.get(),
                                  {{"cancelled", GObjectPtr<JSCValue>::adopt(jsc_value_new_boolean(context.get(), TRUE))}});
                       } else if (auto failure = replaceFile(*chosen, bytes, AtALink::writeWhereItLeads, nullptr)) {
                           answer(reply, context.get(), {{"error", text(context.get(), *failure)}});
                       } else {
                           answer(reply, context.get(),
                                  {{"saved", text(context.get(), chosen->string())},
                                   {"bytes", GObjectPtr<JSCValue>::adopt(
                                                 jsc_value_new_number(context.get(), static_cast<double>(bytes.size())))}});
                       }
                       webkit_script_message_reply_unref(reply);
                   });
    return TRUE;
}

Backups::Backups(WebKitUserContentManager* content, std::filesystem::path folder, bool unattended)
    : content_(content), folder_(std::move(folder)), unattended_(unattended) {
    const std::string handler(contract::kBackupHandler);
    g_signal_connect(content_, ("script-message-with-reply-received::" + handler).c_str(), G_CALLBACK(onMessage), this);
    webkit_user_content_manager_register_script_message_handler_with_reply(content_, handler.c_str(), nullptr);
}

Backups::~Backups() {
    g_signal_handlers_disconnect_by_data(content_, this);
    webkit_user_content_manager_unregister_script_message_handler(content_, std::string(contract::kBackupHandler).c_str(),
                                                                  nullptr);
}

gboolean Backups::onMessage(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply, gpointer data) {
    auto* self = static_cast<Backups*>(data);
    JSCContext* context = jsc_value_get_context(message);
    contract::BackupRequest request;
    request.op = bytesOf(property(message, "op").get());
    request.name = bytesOf(property(message, "name").get());
    request.text = bytesOf(property(message, "text").get());
    const auto length = property(message, "length");
    if (length && jsc_value_is_number(length.get())) request.length = jsc_value_to_double(length.get());
    const auto decision = contract::decideBackup(request, self->unattended_);
    using Kind = contract::BackupDecision::Kind;
    const auto number = [context](double n) { return GObjectPtr<JSCValue>::adopt(jsc_value_new_number(context, n)); };
    switch (decision.kind) {
    case Kind::off:
        answer(reply, context, {{"off", GObjectPtr<JSCValue>::adopt(jsc_value_new_boolean(context, TRUE))}});
        break;
    case Kind::refuse:
        answer(reply, context, {{"error", text(context, decision.reason)}});
        break;
    case Kind::write:
        if (auto failure = writeBackup(self->folder_, decision.name, *request.text))
            answer(reply, context, {{"error", text(context, *failure)}});
        else
            answer(reply, context,
                   {{"written", text(context, (self->folder_ / decision.name).string())},
                    {"bytes", number(static_cast<double>(request.text->size()))}});
        break;
    case Kind::list: {
        const auto names = listBackups(self->folder_, contract::isBackupName);
        GPtrArray* items = g_ptr_array_new_with_free_func(g_object_unref);
        for (const auto& name : names) g_ptr_array_add(items, jsc_value_new_string(context, name.c_str()));
        GObjectPtr<JSCValue> list = GObjectPtr<JSCValue>::adopt(jsc_value_new_array_from_garray(context, items));
        g_ptr_array_unref(items);
        answer(reply, context, {{"folder", text(context, self->folder_.string())}, {"names", std::move(list)}});
        break;
    }
    case Kind::read: {
        auto got = readBackup(self->folder_, decision.name);
        if (got.index() == kReadError)
            answer(reply, context, {{"error", text(context, std::get<kReadError>(got))}});
        else {
            const std::string& bytes = std::get<kReadBytes>(got);
            GBytesPtr held(g_bytes_new(bytes.data(), bytes.size()));
            GObjectPtr<JSCValue> value = GObjectPtr<JSCValue>::adopt(jsc_value_new_string_from_bytes(context, held.get()));
            answer(reply, context, {{"text", std::move(value)}, {"bytes", number(static_cast<double>(bytes.size()))}});
        }
        break;
    }
    case Kind::remove:
        if (auto failure = removeBackup(self->folder_, decision.name))
            answer(reply, context, {{"error", text(context, *failure)}});
        else
            answer(reply, context, {{"removed", GObjectPtr<JSCValue>::adopt(jsc_value_new_boolean(context, TRUE))}});
        break;
    }
    return TRUE;
}

}  // namespace qprism::gtk
