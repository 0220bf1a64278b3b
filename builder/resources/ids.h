#pragma once
// The builder's control and menu ids, shared by its templates, its windows
// and the tests.
namespace builder {

// Menu commands of the main window.
enum MainCommand : int {
    CM_PACKER_ARJ = 101,
    CM_PACKER_ZIP = 102,
    CM_PACKER_RAR = 103,
    CM_CONFIGURE_PACKERS = 201,
    CM_CREATE_ARCHIVE = 202,
    CM_INSTALL = 204,
    CM_SAVE_ICON = 205,
    CM_ABOUT = 301,
    CM_HELP_INDEX = 302,
    CM_ADD_RUN_FILE = 401,
    CM_REMOVE_RUN_FILE = 402,
    CM_RUN_FILE_ITEM = 403,
};

// Controls of the main window.
enum MainControl : int {
    ID_UPDATED_LIST = 302,
    ID_NON_UPDATED_LIST = 303,
    ID_MOVE_RIGHT = 304,
    ID_MOVE_LEFT = 305,
    ID_MOVE_ALL_RIGHT = 306,
    ID_MOVE_ALL_LEFT = 307,
    ID_PACKED_DIR = 308,
    ID_BROWSE = 309,
    ID_CREATE = 310,
};

// Controls of the run-file removal dialog.
enum RemoveRunFileControl : int {
    ID_RUN_FILE_LIST = 401,
};

// Controls of the browse dialog.
enum BrowseControl : int {
    ID_BROWSE_FILES = 201,
    ID_BROWSE_FOLDERS = 202,
    ID_BROWSE_NAME = 203,
    ID_BROWSE_FILTERS = 204,
    ID_BROWSE_DIRECTORY = 205,
    ID_BROWSE_ADD = 208,
};

// Controls of the packer configuration dialog.
enum PackerConfigControl : int {
    ID_CONFIG_DEFAULTS = 102,
    ID_CONFIG_PACKER_FILE = 103,
    ID_CONFIG_UNPACKER_FILE = 104,
    ID_CONFIG_PACKER = 105,
};

// Controls of the archive name prompt.
enum NamePromptControl : int {
    ID_ARCHIVE_NAME = 101,
};

} // namespace builder
