#pragma once
/* libguzikbox as a custom-control library of a dialog editor.
 *
 * The editor loads libguzikbox.so, calls LISTCLASSES once and from then on the
 * three callbacks of the class list. Blocks are passed as handles: a handle is
 * a pointer to the block's first byte, made by GuzikboxGlobalAlloc. Every block
 * the library returns (class list, class description, the pictures named in
 * it) belongs to the editor, which frees it with GuzikboxGlobalFree; the block
 * the editor's load callback returns belongs to the library, so the editor
 * makes it with GuzikboxGlobalAlloc.
 *
 * The blocks keep the field order of the classic 16-bit interface; handles
 * and function pointers are 64-bit pointers, and fields are naturally aligned
 * (the offsets are checked below). Texts are UTF-8, zero-terminated in fixed
 * fields. Resource names are numbers passed as pointers (GUZIKBOX_RESOURCE).
 */
#include <stddef.h>
#include <stdint.h>

#include "buttons/guzikbox_export.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef void* GUZIKBOX_HANDLE;

/* Flags of GuzikboxGlobalAlloc. */
#define GUZIKBOX_GMEM_ZEROINIT 0x0040u

/* A block of bytes, or null when it cannot be had. */
GUZIKBOX_EXPORT GUZIKBOX_HANDLE GuzikboxGlobalAlloc(unsigned flags, size_t bytes);
/* The size the block was made with; 0 for null. */
GUZIKBOX_EXPORT size_t GuzikboxGlobalSize(GUZIKBOX_HANDLE block);
/* Frees a block; null is ignored. */
GUZIKBOX_EXPORT void GuzikboxGlobalFree(GUZIKBOX_HANDLE block);

/* A resource number passed where a name is expected. */
#define GUZIKBOX_RESOURCE(n) ((const char*)(uintptr_t)(uint16_t)(n))
#define GUZIKBOX_RT_BITMAP GUZIKBOX_RESOURCE(2)

/* The editor's loader of a resource of the edited file: a block holding the
 * resource's bytes (a bitmap: a 40-byte BITMAPINFOHEADER, its colour table and
 * pixels), or null. The library frees the block. */
typedef GUZIKBOX_HANDLE (*GUZIKBOX_LOADPROC)(const char* type, const char* name);
/* Turns the text of the id field into an id (its low 16 bits are taken). */
typedef uint32_t (*GUZIKBOX_STRTOIDPROC)(const char* text);
/* Writes the text of an id into buffer, at most length characters. */
typedef void (*GUZIKBOX_IDTOSTRPROC)(uint16_t id, char* buffer, uint16_t length);

typedef GUZIKBOX_HANDLE (*GUZIKBOX_INFOPROC)(void);
typedef int16_t (*GUZIKBOX_STYLEPROC)(void* owner, GUZIKBOX_HANDLE controlStyle, GUZIKBOX_STRTOIDPROC strToId,
                                      GUZIKBOX_IDTOSTRPROC idToStr);
typedef uint16_t (*GUZIKBOX_FLAGSPROC)(uint32_t flags, char* buffer, uint16_t maxString);

/* The class list that LISTCLASSES returns. */
typedef struct GUZIKBOX_CLASSLIST {
    uint16_t count;           /* 1 */
    GUZIKBOX_INFOPROC info;   /* BUTTONINFO */
    GUZIKBOX_STYLEPROC style; /* BUTTONSTYLE */
    GUZIKBOX_FLAGSPROC flags; /* BUTTONFLAGS */
    char className[20];       /* left zero */
} GUZIKBOX_CLASSLIST;

/* One kind of control offered in the editor's toolbox. */
typedef struct GUZIKBOX_TYPE {
    uint16_t type;
    uint16_t width;  /* 0x803F: 63 face pixels, the top bit set */
    uint16_t height; /* 0x8027: 39 */
    uint32_t style;
    char description[22]; /* zero-terminated unless it fills the field */
    /* A 16-colour device-independent bitmap, 24 x 24, in a block. */
    GUZIKBOX_HANDLE toolboxBitmap;
    /* A block holding a GUZIKBOX_CURSOR. */
    GUZIKBOX_HANDLE dragCursor;
} GUZIKBOX_TYPE;

#define GUZIKBOX_MAX_TYPES 13

/* The class description that BUTTONINFO returns. */
typedef struct GUZIKBOX_CLASSINFO {
    uint16_t version;     /* 0x0100 */
    uint16_t typeCount;   /* 2 */
    char className[20];   /* "Guzikbox" */
    char defaultText[94]; /* "ButtonPL" */
    uint8_t reserved[10];
    GUZIKBOX_TYPE types[GUZIKBOX_MAX_TYPES];
} GUZIKBOX_CLASSINFO;

/* A drag cursor: its hot spot, then a 32-bit device-independent bitmap of
 * 32 x 32 pixels whose top byte is the alpha (0 transparent). */
typedef struct GUZIKBOX_CURSOR {
    uint16_t hotX;
    uint16_t hotY;
    uint8_t dib[];
} GUZIKBOX_CURSOR;

/* The editor's control-style block: the library reads and writes id, style
 * and text. */
typedef struct GUZIKBOX_CTLSTYLE {
    uint16_t x, y, cx, cy;
    uint16_t id;
    uint32_t style;
    char className[20];
    char text[94];
} GUZIKBOX_CTLSTYLE;

/* The parameters of the style dialog, held in its property "PrPL". */
typedef struct GUZIKBOX_STYLEPARAMS {
    GUZIKBOX_HANDLE controlStyle;
    GUZIKBOX_IDTOSTRPROC idToStr;
    GUZIKBOX_STRTOIDPROC strToId;
} GUZIKBOX_STYLEPARAMS;

/* Keeps load as the loader of the edited file's faces (even when the list
 * cannot be made) and returns a new class list, or null. */
GUZIKBOX_EXPORT GUZIKBOX_HANDLE LISTCLASSES(const char* appName, uint16_t version, GUZIKBOX_LOADPROC load, void* edit);
/* A new class description with its pictures, or null. */
GUZIKBOX_EXPORT GUZIKBOX_HANDLE BUTTONINFO(void);
/* Runs the style dialog "Guzikbox Style" for the control-style block, owned
 * by owner (a QWidget*, or null): 1 after OK (the block rewritten), 0 after
 * Cancel or when the parameters cannot be allocated, -1 when the dialog
 * cannot be made. The focus goes back where it was. */
GUZIKBOX_EXPORT int16_t BUTTONSTYLE(void* owner, GUZIKBOX_HANDLE controlStyle, GUZIKBOX_STRTOIDPROC strToId,
                                    GUZIKBOX_IDTOSTRPROC idToStr);
/* The style dialog's procedure; dialog is the dialog the library made.
 * Messages: GUZIKBOX_WM_INITDIALOG (lParam: the parameter block),
 * GUZIKBOX_WM_COMMAND (wParam: the command id), GUZIKBOX_WM_DESTROY. */
GUZIKBOX_EXPORT intptr_t STYLEDLGPROC(void* dialog, unsigned message, uintptr_t wParam, intptr_t lParam);
/* Writes "BS_DEFPUSHBUTTON" when the button type (flags & 0xF) is 1, else
 * "BS_PUSHBUTTON": at most maxString characters and a zero. Returns the
 * length written. */
GUZIKBOX_EXPORT uint16_t BUTTONFLAGS(uint32_t flags, char* buffer, uint16_t maxString);

/* The library's string table: for button ids 1 to 7 the mnemonic their faces
 * carry ("& ", "& ", "&A", "&R", "&I", "&T", "&N"); null for other ids.
 * Nothing in the system loads them. */
GUZIKBOX_EXPORT const char* GuzikboxLoadString(uint16_t id);

#define GUZIKBOX_WM_DESTROY 0x0002u
#define GUZIKBOX_WM_INITDIALOG 0x0110u
#define GUZIKBOX_WM_COMMAND 0x0111u

#ifdef __cplusplus
} /* extern "C" */

static_assert(offsetof(GUZIKBOX_CLASSLIST, info) == 8 && offsetof(GUZIKBOX_CLASSLIST, className) == 32);
static_assert(offsetof(GUZIKBOX_TYPE, style) == 8 && offsetof(GUZIKBOX_TYPE, description) == 12 &&
              offsetof(GUZIKBOX_TYPE, toolboxBitmap) == 40 && sizeof(GUZIKBOX_TYPE) == 56);
static_assert(offsetof(GUZIKBOX_CLASSINFO, defaultText) == 24 && offsetof(GUZIKBOX_CLASSINFO, types) == 128);
static_assert(offsetof(GUZIKBOX_CTLSTYLE, style) == 12 && offsetof(GUZIKBOX_CTLSTYLE, text) == 36);
#endif
