// VolantisPro on Linux: the window `main` with one WebKitGTK web view on the asset table.
// Everything decided here comes from the core; this file only wires GTK and WebKit to it.
#include <gtk/gtk.h>
#include <unistd.h>
#include <webkit2/webkit2.h>

#include <chrono>
#include <climits>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "assets.h"
#include "downloads.h"
#include "identity.h"
#include "links.h"
#include "page_scripts.h"
#include "runtime_prompt.h"
#include "serve_policy.h"
#include "startup.h"

namespace volantis {
namespace {

// State shared by every callback. start_game keeps it on its stack and passes its address as user
// data to each signal, so it lives as long as the event loop that uses it.
struct Host {
  GtkApplication* app = nullptr;
  GtkWindow* window = nullptr;
  WebKitWebView* view = nullptr;
  // Mirrors the window state reported by window-state events rather than the last request, so a
  // toggle asks for the opposite of what the window shows.
  bool fullscreen = false;
  // Set once the first load finishes and never cleared; it tells a crash of a running page from a
  // web process that never got going.
  bool page_loaded = false;
  // At most three outside addresses a second reach the system, whatever the page does.
  Opener open = guarded_opener(rate_limited_opener(
      [](const std::string& url) {
        // No shell: GIO hands the URI to the registered handler as one argument.
        GError* error = nullptr;
        // A failure is logged with GIO's message, and the boolean goes back to the wrapping
        // openers.
        const bool ok = g_app_info_launch_default_for_uri(url.c_str(), nullptr, &error);
        if (error != nullptr) {
          g_warning("cannot open %s: %s", url.c_str(), error->message);
          g_error_free(error);
        }
        return ok;
      },
      3, std::chrono::seconds(1)));
  // Screenshot saves share the same kind of limit.
  Opener save =
      rate_limited_opener([](const std::string&) { return true; }, 5, std::chrono::seconds(1));
};

std::optional<std::string> executable_path() {
  char buf[PATH_MAX];
  // readlink writes no terminating NUL, so the string is built from the returned length; an error
  // or empty result gives nothing.
  const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf);
  if (n <= 0) return std::nullopt;
  return std::string(buf, static_cast<std::size_t>(n));
}

// volantis://localhost/<path>: the asset table, answered from memory.
void serve_asset(WebKitURISchemeRequest* request, gpointer) {
  const std::string uri = webkit_uri_scheme_request_get_uri(request);
  ServeDecision d;
  // Requests for any other origin get 421 without a path lookup.
  if (!is_same_origin(uri, kAssetOrigin)) {
    d.status = 421;
  } else {
    // The path is percent-decoded before the asset lookup; a decoding failure gives 400.
    char* path = g_uri_unescape_string(webkit_uri_scheme_request_get_path(request), nullptr);
    if (path != nullptr) {
      d = decide_asset_path(embedded_assets(), path);
    } else {
      d.status = 400;
    }
    g_free(path);
  }
  std::string body;
  // Only a found entry is decompressed; if that fails the client gets 500 rather than a partial
  // file.
  if (d.status == 200 && !decompress(*d.entry, body)) d.status = 500;
  std::string content_type = d.status == 200 ? std::string(d.content_type) : "text/plain";
  // Every error answers as plain text holding just its status, such as "421" and a line feed.
  if (d.status != 200) body = std::to_string(d.status) + "\n";

  // The body moves to the heap so the bytes object can own it. The free function deletes the
  // string when the last reference to the bytes goes, which may be after this function returns.
  auto* owned = new std::string(std::move(body));
  GBytes* bytes = g_bytes_new_with_free_func(
      owned->data(), owned->size(), [](gpointer p) { delete static_cast<std::string*>(p); }, owned);
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  WebKitURISchemeResponse* response =
      webkit_uri_scheme_response_new(stream, static_cast<gint64>(g_bytes_get_size(bytes)));
  webkit_uri_scheme_response_set_status(response, static_cast<guint>(d.status), nullptr);
  webkit_uri_scheme_response_set_content_type(response, content_type.c_str());
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", content_type.c_str());
  // nosniff keeps the web view from guessing a type other than the one stated.
  soup_message_headers_append(headers, "X-Content-Type-Options", "nosniff");
  webkit_uri_scheme_response_set_http_headers(response, headers);
  webkit_uri_scheme_request_finish_with_response(request, response);
  // The references this function created are released once the response has been handed over.
  g_object_unref(response);
  g_object_unref(stream);
  g_bytes_unref(bytes);
}

std::string message_text(WebKitJavascriptResult* result) {
  JSCValue* value = webkit_javascript_result_get_js_value(result);
  // Anything other than a string reads as empty text; the converted copy is freed with g_free.
  if (!jsc_value_is_string(value)) return {};
  char* text = jsc_value_to_string(value);
  std::string out = text != nullptr ? text : "";
  g_free(text);
  return out;
}

void on_command(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data) {
  auto* host = static_cast<Host*>(data);
  switch (parse_page_command(message_text(result))) {
    case PageCommand::kToggleFullscreen:
      // The decision uses the mirrored state, so repeated commands alternate even if the window
      // manager changed the state in between.
      if (host->fullscreen) {
        gtk_window_unfullscreen(host->window);
      } else {
        gtk_window_fullscreen(host->window);
      }
      break;
    case PageCommand::kToggleDevtools: {
      WebKitWebInspector* inspector = webkit_web_view_get_inspector(host->view);
      // The inspector has its own web view only while it is shown, which serves as the open test.
      if (webkit_web_inspector_get_web_view(inspector) != nullptr) {
        webkit_web_inspector_close(inspector);
      } else {
        webkit_web_inspector_show(inspector);
      }
      break;
    }
    case PageCommand::kUnknown:
      break;  // the bridge answers only the two commands
  }
}

void on_link(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data) {
  // Link clicks reported by the injected script are handed over together with the rate-limited
  // opener.
  open_clicked_link(message_text(result), static_cast<Host*>(data)->open);
}

gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                          WebKitPolicyDecisionType type, gpointer data) {
  auto* host = static_cast<Host*>(data);
  // Other decision kinds, such as responses, return FALSE so that WebKit applies its default.
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION &&
      type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    return FALSE;
  }
  WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
      WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  const std::string url = uri != nullptr ? uri : "";
  // The page's screenshot (<a download> on a data: PNG) becomes a download that
  // on_decide_destination saves; the view never navigates to it.
  if (is_png_data_url(url)) {
    webkit_policy_decision_download(decision);
    return TRUE;
  }
  // Whether the user triggered the action is passed on, so the policies can tell clicks from
  // script-driven navigation.
  const bool gesture = webkit_navigation_action_is_user_gesture(action);
  // New windows and in-view navigation go to separate policies; only the latter is checked against
  // the asset origin.
  const Decision d = type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION
                         ? new_window_policy(url, host->open, gesture)
                         : navigation_policy(url, kAssetOrigin, host->open, gesture);
  if (d == Decision::kAllow) {
    webkit_policy_decision_use(decision);
  } else {
    webkit_policy_decision_ignore(decision);
  }
  // Returning TRUE marks every navigation and new-window request as decided here.
  return TRUE;
}

// Saves a screenshot download into the user's download folder (decoded and checked here, not
// by the web view), then cancels the web view's own download.
gboolean on_decide_destination(WebKitDownload* download, gchar* suggested, gpointer data) {
  auto* host = static_cast<Host*>(data);
  const char* uri = webkit_uri_request_get_uri(webkit_download_get_request(download));
  const std::string url = uri != nullptr ? uri : "";
  const auto png = decode_png_data_url(url);
  // Both the decode and the rate limit must pass; otherwise nothing is written.
  if (png && host->save(url)) {
    // The wall-clock time in milliseconds goes into the file name alongside WebKit's suggestion.
    const auto now_ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                            .count();
    const std::string name = screenshot_file_name(suggested != nullptr ? suggested : "", now_ms);
    // Both the XDG download folder, which GLib may report as null, and the home folder are passed
    // to download_folder.
    const auto folder =
        download_folder(g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD), g_get_home_dir());
    std::string failure;
    if (const auto path = save_new_file(folder, name, *png, failure)) {
      g_message("screenshot saved: %s", path->c_str());
    } else {
      g_warning("screenshot not saved: %s", failure.c_str());
    }
  }
  // Cancelling in every case means the web view itself never writes the file; returning TRUE marks
  // the destination as handled.
  webkit_download_cancel(download);
  return TRUE;
}

void on_download_started(WebKitWebContext*, WebKitDownload* download, gpointer data) {
  // Each download gets its own handler, with the same Host as user data.
  g_signal_connect(download, "decide-destination", G_CALLBACK(on_decide_destination), data);
}

gboolean on_window_state(GtkWidget*, GdkEventWindowState* event, gpointer data) {
  static_cast<Host*>(data)->fullscreen =
      (event->new_window_state & GDK_WINDOW_STATE_FULLSCREEN) != 0;
  // FALSE lets GTK's other handlers see the event too.
  return FALSE;
}

void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
  if (event == WEBKIT_LOAD_FINISHED) static_cast<Host*>(data)->page_loaded = true;
}

// The web process could not start (or died before the page was ever shown): the host's
// message, then a clean exit, as for a missing runtime.
void on_web_process_terminated(WebKitWebView* view, WebKitWebProcessTerminationReason,
                               gpointer data) {
  auto* host = static_cast<Host*>(data);
  if (host->page_loaded) {
    // Once the page has been shown, a crashed web process is recovered by reloading.
    webkit_web_view_reload(view);
    return;
  }
  const RuntimePrompt prompt = runtime_missing_prompt(Platform::kLinux);
  GtkWidget* dialog = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_WARNING,
                                             GTK_BUTTONS_CLOSE, "%s", prompt.text.c_str());
  gtk_window_set_title(GTK_WINDOW(dialog), prompt.caption.c_str());
  // Blocks in the dialog's own loop until it is closed; the application then quits.
  gtk_dialog_run(GTK_DIALOG(dialog));
  gtk_widget_destroy(dialog);
  g_application_quit(G_APPLICATION(host->app));
}

void set_icon(GtkWindow* window) {
  const AssetEntry* entry = embedded_assets().find("/assets/brand/volantis_app_icon_192.png");
  std::string png;
  if (entry == nullptr || !decompress(*entry, png)) return;
  // The embedded PNG is fed to a loader, and the icon is set only if both write and close succeed;
  // otherwise the window keeps its default icon.
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
  if (gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(png.data()), png.size(),
                              nullptr) &&
      gdk_pixbuf_loader_close(loader, nullptr)) {
    gtk_window_set_icon(window, gdk_pixbuf_loader_get_pixbuf(loader));
  }
  g_object_unref(loader);
}

WebKitWebContext* make_context() {
  // Website data and cache live in per-user XDG folders named after the bundle id.
  gchar* data = g_build_filename(g_get_user_data_dir(), kBundleId.data(), nullptr);
  gchar* cache = g_build_filename(g_get_user_cache_dir(), kBundleId.data(), nullptr);
  WebKitWebsiteDataManager* manager = webkit_website_data_manager_new(
      "base-data-directory", data, "base-cache-directory", cache, nullptr);
  g_free(data);
  g_free(cache);
  WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(manager);
  g_object_unref(manager);
  const std::string scheme(kAssetScheme);
  // Every request on the asset scheme is answered by serve_asset, with no user data.
  webkit_web_context_register_uri_scheme(context, scheme.c_str(), serve_asset, nullptr, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  // Registered as secure and CORS-enabled, the scheme gives pages served from it a secure origin,
  // and its resources can take part in CORS requests.
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
  return context;
}

void create_window(Host* host) {
  const WindowSettings& w = kWindow;
  GtkWidget* window = gtk_application_window_new(host->app);
  host->window = GTK_WINDOW(window);
  gtk_widget_set_name(window, std::string(kWindowLabel).c_str());
  gtk_window_set_title(host->window, std::string(w.title).c_str());
  gtk_window_set_default_size(host->window, w.width, w.height);
  GdkGeometry hints{};
  hints.min_width = w.min_width;
  hints.min_height = w.min_height;
  gtk_window_set_geometry_hints(host->window, nullptr, &hints, GDK_HINT_MIN_SIZE);
  gtk_window_set_position(host->window, GTK_WIN_POS_CENTER);
  set_icon(host->window);

  GtkCssProvider* css = gtk_css_provider_new();
  char rule[96];
  // The window background is set to the page colour, so the window matches it before the web view
  // paints. The 96-byte buffer fits the rule with six hex digits.
  std::snprintf(rule, sizeof rule, "window { background-color: #%02X%02X%02X; }", w.bg_r, w.bg_g,
                w.bg_b);
  gtk_css_provider_load_from_data(css, rule, -1, nullptr);
  gtk_style_context_add_provider(gtk_widget_get_style_context(window), GTK_STYLE_PROVIDER(css),
                                 GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  g_object_unref(css);

  WebKitUserContentManager* content = webkit_user_content_manager_new();
  // Each bridge function posts its argument to the message handler named after its channel; the
  // shell and link scripts receive these as their way to call the host.
  const std::string command_invoke = "function(n){window.webkit.messageHandlers." +
                                     std::string(kCommandChannel) + ".postMessage(n)}";
  const std::string link_invoke =
      "function(u){window.webkit.messageHandlers." + std::string(kLinkChannel) + ".postMessage(u)}";
  for (const std::string& source :
       {page_shell_script(command_invoke), link_click_script(link_invoke)}) {
    // Scripts run in the top frame only and at document start, before any page script.
    WebKitUserScript* script =
        webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(content, script);
    webkit_user_script_unref(script);
  }
  const std::string command_signal = "script-message-received::" + std::string(kCommandChannel);
  const std::string link_signal = "script-message-received::" + std::string(kLinkChannel);
  // The detail after "::" selects the channel, so each handler sees only its own messages.
  g_signal_connect(content, command_signal.c_str(), G_CALLBACK(on_command), host);
  g_signal_connect(content, link_signal.c_str(), G_CALLBACK(on_link), host);
  webkit_user_content_manager_register_script_message_handler(content,
                                                              std::string(kCommandChannel).c_str());
  webkit_user_content_manager_register_script_message_handler(content,
                                                              std::string(kLinkChannel).c_str());

  WebKitSettings* settings = webkit_settings_new();
  // Developer extras enable the inspector that the devtools command toggles.
  webkit_settings_set_enable_developer_extras(settings, TRUE);
  webkit_settings_set_enable_webgl(settings, TRUE);
  webkit_settings_set_media_playback_requires_user_gesture(settings, FALSE);
  // Script may not open windows without a user action.
  webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
  // For diagnosis: VOLANTIS_WEB_CONSOLE=1 copies the page's console to standard output.
  if (g_strcmp0(g_getenv("VOLANTIS_WEB_CONSOLE"), "1") == 0) {
    webkit_settings_set_enable_write_console_messages_to_stdout(settings, TRUE);
  }

  WebKitWebContext* context = make_context();
  g_signal_connect(context, "download-started", G_CALLBACK(on_download_started), host);
  GtkWidget* view =
      GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager",
                              content, "settings", settings, nullptr));
  // The view holds the context, content manager and settings, so the references made here are
  // released.
  g_object_unref(context);
  g_object_unref(content);
  g_object_unref(settings);
  host->view = WEBKIT_WEB_VIEW(view);
  // The view's own background uses the same colour, scaled from 0–255 to 0.0–1.0.
  const GdkRGBA bg{w.bg_r / 255.0, w.bg_g / 255.0, w.bg_b / 255.0, w.bg_a / 255.0};
  webkit_web_view_set_background_color(host->view, &bg);
  g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), host);
  g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), host);
  g_signal_connect(view, "web-process-terminated", G_CALLBACK(on_web_process_terminated), host);
  g_signal_connect(window, "window-state-event", G_CALLBACK(on_window_state), host);

  gtk_container_add(GTK_CONTAINER(window), view);
  // The start address depends on whether the executable path counts as a store install.
  const std::string url = start_url(kAssetOrigin, is_store_install(executable_path()));
  webkit_web_view_load_uri(host->view, url.c_str());
  gtk_widget_show_all(window);
}

// First start: the window. A later start reaches this in the running instance (GApplication
// hands it over on the session bus): un-minimise and focus `main`.
void on_activate(GtkApplication*, gpointer data) {
  auto* host = static_cast<Host*>(data);
  if (host->window != nullptr) {
    gtk_window_present(host->window);
    return;
  }
  create_window(host);
}

int start_game(int argc, char** argv) {
  // Without a display the host reports it and returns 1 before any GApplication exists.
  if (!gtk_init_check(&argc, &argv)) {
    std::fprintf(stderr, "error while running Volantis: cannot open the display\n");
    return 1;
  }
  Host host;
  host.app = gtk_application_new(std::string(kBundleId).c_str(), G_APPLICATION_DEFAULT_FLAGS);
  // Host is passed by address. g_application_run returns only after the loop ends, so the pointer
  // stays valid for every callback.
  g_signal_connect(host.app, "activate", G_CALLBACK(on_activate), &host);
  // The command line belongs to the host alone; GApplication gets only the program name.
  char* args[] = {argv[0], nullptr};
  const int status = g_application_run(G_APPLICATION(host.app), 1, args);
  g_object_unref(host.app);
  if (status != 0) std::fprintf(stderr, "error while running Volantis: event loop failed\n");
  return status;
}

}  // namespace
}  // namespace volantis

int main(int argc, char** argv) {
  // run_host receives the game start as a callback, which captures argc and argv by reference.
  return volantis::run_host(argc, argv, [&] { return volantis::start_game(argc, argv); });
}
