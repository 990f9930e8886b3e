// Identifiers of the dialog templates that the Windows tests open.
#pragma once

// Resizable and visible like the plug-in's own dialog.
#define IDD_TEST_DIALOG 30100

#define IDC_TEST_OK 1
#define IDC_TEST_CANCEL 2
#define IDC_TEST_STATUS 201
#define IDC_TEST_CHECK 202
#define IDC_TEST_LIST 203
#define IDC_TEST_OTHER 204
#define IDC_TEST_EXTRA 205
