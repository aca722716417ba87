// The page-facing contract of the Corvel Dirore desktop shell: what every
// document shown by the shell finds before its own scripts run.

/** Commands are addressed as "plugin:" + module + "|" + command. */
type CorvelCommandKey = `plugin:${string}|${string}` | string;

/** Any value JSON can carry. */
type CorvelJson = null | boolean | number | string | CorvelJson[] | { [key: string]: CorvelJson };

interface CorvelShell {
  /** Always true: the page runs inside the shell. */
  readonly inShell: true;
  /** The label of the window that holds the web view ("main"). */
  readonly windowLabel: string;
  /** The label of the web view itself ("main"). */
  readonly webviewLabel: string;
  /**
   * Asks the shell to run a command. Resolves with the command's answer;
   * rejects with the refusal or failure as a plain string, such as
   * "Command plugin:window|set_title not allowed by ACL" or
   * "Command new not found".
   */
  invoke<K extends keyof CorvelCommands>(
    key: K,
    ...args: undefined extends CorvelCommands[K]["args"]
      ? [args?: CorvelCommands[K]["args"]]
      : [args: CorvelCommands[K]["args"]]
  ): Promise<CorvelCommands[K]["answer"]>;
  /** A key of no served command (refused, or not found). */
  invoke<T extends CorvelJson = CorvelJson, K extends string = string>(
    key: K extends keyof CorvelCommands ? never : K,
    args?: CorvelJson
  ): Promise<T>;
}

interface CorvelIpc {
  /**
   * Sends one message to the shell. A message that is a bridge request
   * ({"id", "key", "args"}) is answered to the invoke registry; anything
   * else is refused and dropped.
   */
  postMessage(message: string): void;
}

/** The device identity record, keys in this order. */
interface CorvelDevice {
  platform: string;
  installId: string;
  fingerprint: string;
  model: string;
  manufacturer: string;
  brand: string;
  device: string;
  osVersion: string;
  appVersion: string;
  packageName: string;
}

/**
 * Answer shapes of the built-in modules: logical (scale-independent) pixels,
 * or physical ones where a command takes `pixels: "physical"` (logical times
 * the scale factor, rounded).
 */
interface CorvelSize {
  width: number;
  height: number;
}
interface CorvelPosition {
  x: number;
  y: number;
}
interface CorvelMonitor {
  name: string | null;
  position: CorvelPosition;
  size: CorvelSize;
  workArea: { position: CorvelPosition; size: CorvelSize };
  scaleFactor: number;
}
interface CorvelWebviewInfo {
  label: string;
  windowLabel: string;
}

/**
 * The optional argument of the size, position and monitor queries. A
 * window's figures scale by its own scale factor, a monitor's by the
 * monitor's, the cursor's by the monitor under it.
 */
interface CorvelPixelsArgs {
  pixels?: "logical" | "physical" | null;
}

/** A listener registration of the app module; the shell raises no application events on desktops. */
interface CorvelAppListenerArgs {
  event: string;
  /** The page's own number for its callback. */
  handler: number;
}

// ---- Window, webview and app modules ----
// Always about the calling web view and its window. Arguments may be left
// out where none are listed; unknown fields are ignored.

interface CorvelWindowCommands {
  "plugin:window|title": { args?: {}; answer: string };
  /** The client area, and the whole window with its frame. */
  "plugin:window|inner_size": { args?: CorvelPixelsArgs; answer: CorvelSize };
  "plugin:window|outer_size": { args?: CorvelPixelsArgs; answer: CorvelSize };
  /** Desktop coordinates of the client area's and the frame's top-left corner. */
  "plugin:window|inner_position": { args?: CorvelPixelsArgs; answer: CorvelPosition };
  "plugin:window|outer_position": { args?: CorvelPixelsArgs; answer: CorvelPosition };
  "plugin:window|scale_factor": { args?: {}; answer: number };
  "plugin:window|theme": { args?: {}; answer: "light" | "dark" };
  "plugin:window|is_always_on_top": { args?: {}; answer: boolean };
  "plugin:window|is_closable": { args?: {}; answer: boolean };
  "plugin:window|is_decorated": { args?: {}; answer: boolean };
  "plugin:window|is_enabled": { args?: {}; answer: boolean };
  "plugin:window|is_focused": { args?: {}; answer: boolean };
  "plugin:window|is_fullscreen": { args?: {}; answer: boolean };
  "plugin:window|is_maximizable": { args?: {}; answer: boolean };
  "plugin:window|is_maximized": { args?: {}; answer: boolean };
  "plugin:window|is_minimizable": { args?: {}; answer: boolean };
  "plugin:window|is_minimized": { args?: {}; answer: boolean };
  "plugin:window|is_resizable": { args?: {}; answer: boolean };
  "plugin:window|is_visible": { args?: {}; answer: boolean };
  /** The monitor that holds most of the window; null when none does. */
  "plugin:window|current_monitor": { args?: CorvelPixelsArgs; answer: CorvelMonitor | null };
  "plugin:window|primary_monitor": { args?: CorvelPixelsArgs; answer: CorvelMonitor | null };
  "plugin:window|available_monitors": { args?: CorvelPixelsArgs; answer: CorvelMonitor[] };
  /** The point in logical desktop coordinates; null when no monitor holds it. */
  "plugin:window|monitor_from_point": { args: { x: number; y: number } & CorvelPixelsArgs; answer: CorvelMonitor | null };
  /** Rejects with "the cursor position is not available" where the window system does not tell it. */
  "plugin:window|cursor_position": { args?: CorvelPixelsArgs; answer: CorvelPosition };
  /** The labels of the open windows. */
  "plugin:window|get_all_windows": { args?: {}; answer: string[] };
  /** Rejects with "activity_name is not supported on this platform". */
  "plugin:window|activity_name": { args?: {}; answer: never };
  /** Rejects with "scene_identifier is not supported on this platform". */
  "plugin:window|scene_identifier": { args?: {}; answer: never };
  /** Maximizes or restores the window when it is resizable and maximizable. */
  "plugin:window|internal_toggle_maximize": { args?: {}; answer: null };
}

interface CorvelWebviewCommands {
  "plugin:webview|get_all_webviews": { args?: {}; answer: CorvelWebviewInfo[] };
  /** Relative to the window's client area (below the menu bar while one is shown). */
  "plugin:webview|webview_position": { args?: CorvelPixelsArgs; answer: CorvelPosition };
  "plugin:webview|webview_size": { args?: CorvelPixelsArgs; answer: CorvelSize };
  /** Rejects with "developer tools are not enabled for this web view" where they are off. */
  "plugin:webview|internal_toggle_devtools": { args?: {}; answer: null };
}

interface CorvelAppCommands {
  "plugin:app|name": { args?: {}; answer: string };
  "plugin:app|version": { args?: {}; answer: string };
  "plugin:app|identifier": { args?: {}; answer: string };
  /** This shell's own version. */
  "plugin:app|shell_version": { args?: {}; answer: string };
  /** null: the program runs unpackaged. */
  "plugin:app|bundle_type": { args?: {}; answer: string | null };
  "plugin:app|supports_multiple_windows": { args?: {}; answer: boolean };
  "plugin:app|register_listener": { args: CorvelAppListenerArgs; answer: null };
  "plugin:app|remove_listener": { args: CorvelAppListenerArgs; answer: null };
}

/**
 * Every command the shell serves, with its arguments and answer (the menu,
 * path, image, resources and event modules' tables are in
 * corvel-modules.d.ts and below).
 */
interface CorvelCommands
  extends CorvelWindowCommands,
    CorvelWebviewCommands,
    CorvelAppCommands,
    CorvelMenuCommands,
    CorvelPathCommands,
    CorvelImageCommands,
    CorvelResourcesCommands,
    CorvelEventCommands {}

interface Window {
  /** Frozen; present in every document the shell shows, frames included. */
  readonly ipc: CorvelIpc;
  /** Frozen; present in every document the shell shows, frames included. */
  readonly __CORVEL_SHELL__: CorvelShell;
  /** Set by the shell's device script at start and twice per navigation. */
  __CORVEL_DEVICE__?: CorvelDevice;
}

interface WindowEventMap {
  /** Dispatched on window each time the device script runs. */
  "corvel-device-ready": CustomEvent<CorvelDevice>;
}

// ---- Menu module ("plugin:menu|<command>") ----

type CorvelMenuKind = "menu" | "submenu" | "normal" | "check" | "icon" | "separator" | "predefined";
/** What a predefined item does when clicked; the shell carries it out. */
type CorvelMenuAction =
  | "undo" | "redo" | "cut" | "copy" | "paste" | "select_all"
  | "minimize" | "maximize" | "fullscreen" | "close_window" | "quit";
/** An image's rid (image module), or straight RGBA pixels as base64 text or bytes. */
type CorvelMenuIcon = number | { rgba: string | number[]; width: number; height: number };

/**
 * A menu or item to make. Texts mark their mnemonic with "&" ("&&" is a
 * literal "&"), hold no control characters and at most 1024 bytes.
 * Accelerators look like "CmdOrCtrl+Shift+S"; keys other than F1-F24 need
 * Ctrl, Alt or Super. Fields that do not belong to the kind are refused.
 */
type CorvelMenuDescription =
  | { kind: "menu"; id?: string; items?: CorvelMenuItems }
  | { kind: "submenu"; id?: string; text: string; enabled?: boolean; items?: CorvelMenuItems }
  | { kind: "normal"; id?: string; text: string; enabled?: boolean; accelerator?: string | null }
  | { kind: "check"; id?: string; text: string; enabled?: boolean; checked?: boolean; accelerator?: string | null }
  | { kind: "icon"; id?: string; text: string; enabled?: boolean; accelerator?: string | null; icon?: CorvelMenuIcon | null }
  | { kind: "separator"; id?: string }
  | { kind: "predefined"; id?: string; action: CorvelMenuAction; text?: string; enabled?: boolean };
/** An item description, or the rid of an item the page made that is in no menu; one or several. */
type CorvelMenuItem = number | Exclude<CorvelMenuDescription, { kind: "menu" }>;
type CorvelMenuItems = CorvelMenuItem | CorvelMenuItem[];

interface CorvelMenuSummary {
  rid: number;
  id: string;
  kind: CorvelMenuKind;
}

/**
 * Arguments and answers of the menu commands (positions count from 0; a
 * bad argument rejects with a text naming the field). "window", where it
 * is taken, may only be the page's own window label.
 */
interface CorvelMenuCommands {
  "plugin:menu|new": { args: CorvelMenuDescription; answer: { rid: number; id: string } };
  "plugin:menu|create_default": { args: {}; answer: { rid: number; id: string } };
  "plugin:menu|append": { args: { rid: number; items: CorvelMenuItems }; answer: null };
  "plugin:menu|prepend": { args: { rid: number; items: CorvelMenuItems }; answer: null };
  "plugin:menu|insert": { args: { rid: number; items: CorvelMenuItems; position: number }; answer: null };
  "plugin:menu|remove": { args: { rid: number; item: number }; answer: null };
  "plugin:menu|remove_at": { args: { rid: number; position: number }; answer: CorvelMenuSummary };
  "plugin:menu|items": { args: { rid: number }; answer: CorvelMenuSummary[] };
  "plugin:menu|get": { args: { rid: number; id: string }; answer: CorvelMenuSummary | null };
  /** At a point of the web view (logical pixels), or at the pointer. */
  "plugin:menu|popup": { args: { rid: number; at?: CorvelPosition | null; window?: string }; answer: null };
  /** rid null takes the menu bar away. */
  "plugin:menu|set_as_window_menu": { args: { rid: number | null; window?: string }; answer: null };
  "plugin:menu|text": { args: { rid: number }; answer: string };
  "plugin:menu|set_text": { args: { rid: number; text: string }; answer: null };
  "plugin:menu|is_enabled": { args: { rid: number }; answer: boolean };
  "plugin:menu|set_enabled": { args: { rid: number; enabled: boolean }; answer: null };
  "plugin:menu|is_checked": { args: { rid: number }; answer: boolean };
  "plugin:menu|set_checked": { args: { rid: number; checked: boolean }; answer: null };
  "plugin:menu|set_accelerator": { args: { rid: number; accelerator: string | null }; answer: null };
  "plugin:menu|set_icon": { args: { rid: number; icon: CorvelMenuIcon | null }; answer: null };
  /** Reject with "<command> is not supported on this platform". */
  "plugin:menu|set_as_app_menu": { args: unknown; answer: never };
  "plugin:menu|set_as_help_menu_for_nsapp": { args: unknown; answer: never };
  "plugin:menu|set_as_windows_menu_for_nsapp": { args: unknown; answer: never };
}

/** Payload of the shell's event "corvel:menu-item-clicked", sent to the page that made the menu. */
interface CorvelMenuClick {
  id: string;
  rid: number;
  window: string;
  /** A check item's new state. */
  checked?: boolean;
  /** A predefined item's action, which the shell has carried out. */
  action?: CorvelMenuAction;
}
