// Identifiers of the plug-in's resources, shared by the .rc and the code.
#pragma once

#define IDD_COPY_PART_LAYOUT 20128

#define IDC_COPY_BUTTON 1
#define IDC_CLOSE_BUTTON 2
#define IDC_PART_LABEL 101
#define IDC_PART_LIST 102
#define IDC_STATUS_TEXT 103
#define IDC_MULTIMEASURE_RESTS 104
#define IDC_VIEW_BUTTON 105
#define IDC_SEVERAL_PARTS_BUTTON 106

// The several-parts dialog; its copy and close buttons are IDs 1 and 2 too,
// so that Enter and Escape reach them.
#define IDD_COPY_TO_PARTS 20129

#define IDC_SOURCE_LABEL 201
#define IDC_SOURCE_LIST 202
#define IDC_TARGET_LABEL 203
#define IDC_TARGET_LIST 204
#define IDC_TARGET_STATUS 205
#define IDC_TARGET_RESTS 206
#define IDC_SELECT_ALL 207
#define IDC_SELECT_NONE 208

// The message box with rows (framework/ui/FCRowsBox); its OK is IDOK, and
// its text control has the ID that a message box's text has.
#define IDD_ROWS_BOX 20130

#define IDC_BOX_ICON 301
#define IDC_BOX_ROWS 302
#define IDC_BOX_TEXT 65535
