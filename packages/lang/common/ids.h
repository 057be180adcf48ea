/*
 * ids.h: numbers of the language packages' menus, dialog templates and
 * controls. The program looks every one of them up by number, so these values
 * are fixed; only the texts (lang/xx/texts.h) differ between languages.
 */
#ifndef LANG_IDS_H
#define LANG_IDS_H

/* Menus. */
#define MENU_MAIN 128      /* main window, under the named menu button */
#define MENU_SECONDARY 130 /* secondary and popup windows */
#define MENU_HISTORY 524   /* context menu of the history tree */

/* Dialog templates. */
#define DLG_HOME_PAGE 330
#define DLG_LOGIN 363
#define DLG_SKINS 366
#define DLG_LANGUAGES 367
#define DLG_ACCOUNT 372
#define DLG_CREDENTIALS 380
#define DLG_PROGRESS_NOTICE 390
#define DLG_HISTORY 520
#define DLG_TOOLBAR 600
#define DLG_PROFILES_FULL 700
#define DLG_DOWNLOAD 940
#define DLG_BUDDIES 960
#define DLG_BUDDY 985
#define DLG_LINK 8000
#define DLG_UPDATE_PROGRESS 9000

/* Home page options (330). */
#define IDC_HOME_OWN 331
#define IDC_HOME_ADDRESS 332

/* Login (363). */
#define IDC_LOGIN_USER 3630
#define IDC_LOGIN_PASSWORD 3631
#define IDC_LOGIN_REMEMBER 3632
#define IDC_LOGIN_REGISTER 3633
#define IDC_LOGIN_OK 3634

/* Skin and language choosers (366, 367). */
#define IDC_SKIN_LIST 1004
#define IDC_LANGUAGE_LIST 1006
#define IDC_PREVIEW 1007
#define IDC_MORE_SKINS 948
#define IDC_MORE_LANGUAGES 949

/* Account (372); the help texts of its controls are strings (id - 1000). */
#define IDC_ACCOUNT_USER 3720
#define IDC_ACCOUNT_PASSWORD 3721
#define IDC_ACCOUNT_REPEAT 3722
#define IDC_ACCOUNT_RPASSW 3723
#define IDC_ACCOUNT_EMAIL 3724
#define IDC_ACCOUNT_HELP 3735
#define IDC_ACCOUNT_SUBMIT 3736

/* Credentials for a server or proxy that asks for them (380). */
#define IDC_CRED_PROMPT 383
#define IDC_CRED_USER 381
#define IDC_CRED_PASSWORD 382

/* Waiting for the portal (390). */
#define IDC_NOTICE_TEXT 391

/* History (520). */
#define IDC_HISTORY_TREE 521
#define IDC_HISTORY_OPEN 525
#define IDC_HISTORY_DELETE 526

/* Toolbar customisation (600). */
#define IDC_TB_HIDDEN_PLACE 601
#define IDC_TB_SHOWN_PLACE 603
#define IDC_TB_HIDE 605
#define IDC_TB_SHOW 606
#define IDC_TB_SHOW_ALL 607
#define IDC_TB_HIDE_ALL 608

/* All profiles in use (700): a check box and a name per slot. */
#define IDC_PROFILE_CHECK0 701 /* 701 .. 716 */
#define IDC_PROFILE_NAME0 721  /* 721 .. 736 */
#define IDC_PROFILE_DELETE 741
#define IDC_PROFILE_REPLACE 464

/* Package download (940). */
#define IDC_DOWNLOAD_TEXT 943
#define IDC_DOWNLOAD_PROGRESS 944

/* Buddies (960). */
#define IDC_BUDDY_THEIRS_LABEL 951
#define IDC_BUDDY_MINE_LABEL 973
#define IDC_BUDDY_THEIRS 975
#define IDC_BUDDY_MINE 976
#define IDC_BUDDY_TAKE 974
#define IDC_BUDDY_REMOVE_MINE 978
#define IDC_BUDDY_REMOVE_THEIRS 977
#define IDC_BUDDY_REMOVE_ALL 869
#define IDC_BUDDY_ADD 969
#define IDC_BUDDY_EDIT 970

/* One buddy (985). */
#define IDC_BUDDYDLG_ID 871
#define IDC_BUDDYDLG_DESCRIPTION 977
#define IDC_BUDDYDLG_SHARE 493
#define IDC_BUDDYDLG_OK 987

/* Link (8000). */
#define IDC_LINK_NAME 3010
#define IDC_LINK_ADDRESS 3011
#define IDC_LINK_OK 1014

/* Update progress (9000). */
#define IDC_UPDATE_PROGRESS 9010
#define IDC_UPDATE_TEXT 9011

/* Preferences (9200): the browser's own options. */
#define DLG_PREFERENCES 9200
#define IDC_PREF_OWN_HOME 9201
#define IDC_PREF_HOME_ADDRESS 9202
#define IDC_PREF_PROXY_SYSTEM 9203
#define IDC_PREF_PROXY_NONE 9204
#define IDC_PREF_PROXY_NAMED 9205
#define IDC_PREF_PROXY_SERVER 9206
#define IDC_PREF_BLOCK_POPUPS 9207
#define IDC_PREF_CLEAR_CACHE 9208
#define IDC_PREF_CLEAR_COOKIES 9209
#define IDC_PREF_STATUS 9210

/* Downloads (9130): the list of transfers and "Clear finished"; Close is IDCANCEL. */
#define DLG_DOWNLOADS 9130
#define IDC_DOWNLOADS_LIST 9131
#define IDC_DOWNLOADS_CLEAR 9132

#endif
