// Numbers shared by the resource script and the window's code: the icon, the
// prompt dialog, and the identifiers of the window's controls and menu items.
// None is 1 (IDOK) or 2 (IDCANCEL), which Enter and Escape send in a window
// with dialog-style keys: they must press nothing.
#pragma once

#define IDI_TAVRO 100

// The one-line prompt: a question, an answer, OK and Cancel.
#define IDD_PROMPT 200
#define IDC_PROMPT_LABEL 201
#define IDC_PROMPT_TEXT 202

// The main window's controls, in the order the form creates them.
#define IDC_LABEL1 1001
#define IDC_LABEL2 1002
#define IDC_LABEL3 1003
#define IDC_LABEL4 1004
#define IDC_EDIT1 1005
#define IDC_BUTTON1 1006
#define IDC_EDIT2 1007
#define IDC_EDIT3 1008
#define IDC_BUTTON2 1009
#define IDC_BUTTON3 1010
#define IDC_GROUPBOX1 1011
#define IDC_LABEL5 1012
#define IDC_LABEL6 1013
#define IDC_LABEL7 1014
#define IDC_CHECKBOX1 1015
#define IDC_EDIT4 1016
#define IDC_CHECKBOX2 1017
#define IDC_EDIT5 1018
#define IDC_GROUPBOX2 1019
#define IDC_MEMO1 1020
#define IDC_BUTTON4 1021

// Menu items.
#define IDM_RESET_TO_DEFAULTS 2001
#define IDM_EXIT 2002
#define IDM_ABOUT 2003
#define IDM_STOP_AT_FIRST_FAILURE 2010
#define IDM_KEEP_FAILING_ROUNDS 2011
#define IDM_EXPAND_PLACEHOLDERS 2012
#define IDM_SHRINK_FAILING_INPUT 2013
#define IDM_FIND_SLOWEST_INPUT 2014
#define IDM_CHECKER 2015
#define IDM_COMPARE_TOKENS 2016
#define IDM_COMPARE_NUMBERS 2017
#define IDM_INTERACTOR 2018
#define IDM_VALIDATOR 2019
#define IDM_GENERATOR_TIME_LIMIT 2020
#define IDM_STANDARD_TIME_LIMIT 2021
#define IDM_CPU_TIME_LIMIT 2022
#define IDM_MEMORY_LIMIT 2023
#define IDM_OUTPUT_LIMIT 2024
#define IDM_STACK_LIMIT 2025
#define IDM_REMEMBER_SETTINGS 2026
#define IDM_REPORT_WINDOW 2027

// The Report window's controls.
#define IDC_REPORT_STATUS 3001
#define IDC_REPORT_FINDINGS 3002
#define IDC_REPORT_ROWS 3003
#define IDC_REPORT_FIND 3004
#define IDC_REPORT_FAILING_CAPTION 3005
#define IDC_REPORT_FAILING 3006
#define IDC_REPORT_DETAILS 3007
