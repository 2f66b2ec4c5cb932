/* Ids of the program's resources, shared by the resource script and the code (plain macros, so the
   resource compiler reads them too). The CUSTOM ones are written to files by their users. */
#pragma once

#define IDI_PROGRAM 1 /* the program's icon */

#define IDR_BUSY_GIF 101     /* 32x16 busy animation of the main window (GIF) */
#define IDR_DEFAULT_SKIN 102 /* the default skin "Vista" (skin file) */
#define IDR_SEARCH_GIF 103   /* 100x9 busy bar of the search window (GIF) */
#define IDR_PLAYER_MOVIE 104 /* the player movie (compressed SWF) */
#define IDR_FILE_ICON 105    /* document icon of .flv files (.ico file) */

/* ImageList1 of the channel tree: the seven categories in their order, then every item. */
#define IDI_CHANNEL_MUSIC 201
#define IDI_CHANNEL_VIDEO 202
#define IDI_CHANNEL_GAME 203
#define IDI_CHANNEL_CARD 204
#define IDI_CHANNEL_STUDY 205
#define IDI_CHANNEL_OTHER 206
#define IDI_CHANNEL_SEARCH 207
#define IDI_CHANNEL_ITEM 208

/* The menu form's item icons (16x16), drawn by its menu control. */
#define IDI_MENU_HOMEPAGE 301
#define IDI_MENU_HELP 302

/* The small dialogs' button pictures (16x16). */
#define IDI_BUTTON_OK 401
#define IDI_BUTTON_CANCEL 402
#define IDI_BUTTON_PLAY 403
#define IDI_BUTTON_ADD 404
#define IDI_BUTTON_CLEAR 405
#define IDI_BUTTON_BACK 406
#define IDI_BUTTON_FOLDER 407

/* The download manager: its banner (587x59), the six task-state icons in the order of its image
   list (16x16, with a 24x24 picture for the toolbar), and the toolbar's exit picture. */
#define IDB_DOWNLOAD_BANNER 501
#define IDI_DOWNLOAD_DOWNLOADING 511
#define IDI_DOWNLOAD_PLAY 512
#define IDI_DOWNLOAD_PAUSED 513
#define IDI_DOWNLOAD_FAILED 514
#define IDI_DOWNLOAD_WAITING 515
#define IDI_DOWNLOAD_STOPPED 516
#define IDI_DOWNLOAD_EXIT 517

/* The small icon of the search window's result rows (16x16). */
#define IDI_SEARCH_ROW 601

/* The update window's banner, 161x247. */
#define IDB_UPDATE_BANNER 502
