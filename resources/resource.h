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
