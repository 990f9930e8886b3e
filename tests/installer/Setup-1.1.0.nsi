; The Setup of version 1.1.0, kept as a fixture for the installer check: the
; template of that release with the values CPack filled in, the plug-in
; replaced by a stand-in (PAYLOAD, given to makensis with -D, as OUT_FILE
; and PUBLISHER). It finds the host's
; Plug-ins folder, copies the plug-in there, writes an uninstaller beside it
; and an entry in the list of installed programs. The uninstaller removes
; those and nothing else: never the folder, which belongs to the host.
;
; Silent use: setup.exe /S /D=C:\Program Files\Finale 2014.5\Plug-ins

  Unicode true
  !define VERSION "1.1.0"
  !define PRODUCT "Ostrel Copy Part Layout"
  !define PLUGIN_FILE "OstrelCopyPartLayout.fxt"
  !define TWIN_FILE "OstrelCopyPartLayout.dll"
  !define UNINSTALLER "Uninstall OstrelCopyPartLayout.exe"
  !define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\OstrelCopyPartLayout"

  Name "${PRODUCT} ${VERSION}"
  OutFile "${OUT_FILE}"
  SetCompressor zlib
  RequestExecutionLevel admin
  BrandingText "${PRODUCT} ${VERSION}"
  ShowInstDetails show
  ShowUninstDetails show

  ; What the folder page says about the folder it offers.
  Var FoundText

  !include MUI2.nsh
  !include LogicLib.nsh
  !include WordFunc.nsh

  VIProductVersion "${VERSION}.0"
  VIAddVersionKey /LANG=1033 "ProductName" "${PRODUCT}"
  VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
  VIAddVersionKey /LANG=1033 "CompanyName" "${PUBLISHER}"
  VIAddVersionKey /LANG=1033 "FileDescription" "${PRODUCT} ${VERSION} installer"
  VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"

;--------------------------------
; Pages

  !define MUI_ABORTWARNING
  !define MUI_WELCOMEPAGE_TEXT "This installs ${PRODUCT} ${VERSION}, a plug-in for the 32-bit editions of Finale, into Finale's Plug-ins folder.$\r$\n$\r$\nQuit Finale before you go on.$\r$\n$\r$\nClick Next to continue."
  !insertmacro MUI_PAGE_WELCOME
  !define MUI_PAGE_HEADER_TEXT "Choose Finale's Plug-ins Folder"
  !define MUI_PAGE_HEADER_SUBTEXT "The plug-in goes into the Plug-ins folder of the Finale release you use it with."
  !define MUI_DIRECTORYPAGE_TEXT_TOP "$FoundText$\r$\n$\r$\nTo use another Finale release, click Browse and choose the Plug-ins folder inside its program folder (a folder of your own inside Plug-ins works too)."
  !define MUI_DIRECTORYPAGE_TEXT_DESTINATION "Plug-ins folder"
  !insertmacro MUI_PAGE_DIRECTORY
  !insertmacro MUI_PAGE_INSTFILES
  !define MUI_FINISHPAGE_TEXT "${PRODUCT} is installed.$\r$\n$\r$\nStart Finale and choose Plug-ins > Ostrel Copy Part Layout... to use it. To remove it, use the system's list of installed programs."
  !insertmacro MUI_PAGE_FINISH

  !insertmacro MUI_UNPAGE_CONFIRM
  !insertmacro MUI_UNPAGE_INSTFILES

  !insertmacro MUI_LANGUAGE "English"

;--------------------------------
; Finding the host's Plug-ins folder

; The version in a host folder's name ("Finale 2014.5" gives 2014.5, a name
; without one gives 0), so that folders of newer releases sort higher.
Function VersionInName
  Exch $0 ; the folder name
  Push $1
  Push $2
  Push $3
  StrCpy $3 ""
  StrCpy $1 0
  loop:
    StrCpy $2 $0 1 $1
    StrCmp $2 "" done
    ${If} $2 S>= "0"
    ${AndIf} $2 S<= "9"
      StrCpy $3 "$3$2"
    ${ElseIf} $2 == "."
    ${AndIf} $3 != ""
      StrCpy $3 "$3$2"
    ${ElseIf} $3 != ""
      Goto done
    ${EndIf}
    IntOp $1 $1 + 1
    Goto loop
  done:
  StrCmp $3 "" 0 +2
    StrCpy $3 "0"
  StrCpy $0 $3
  Pop $3
  Pop $2
  Pop $1
  Exch $0
FunctionEnd

; 1 when the folder's Finale.exe is a 64-bit program, which cannot load a
; 32-bit plug-in; 0 otherwise, also when there is no Finale.exe to read.
Function Is64BitHost
  Exch $0 ; the host folder
  Push $1
  Push $2
  Push $3
  ClearErrors
  FileOpen $1 "$0\Finale.exe" r
  StrCpy $0 0
  IfErrors done
  FileSeek $1 0x3C SET
  FileReadByte $1 $2
  FileReadByte $1 $3
  IntOp $3 $3 << 8
  IntOp $2 $2 + $3
  ; The PE signature takes 4 bytes, then comes the machine word.
  IntOp $2 $2 + 4
  FileSeek $1 $2 SET
  FileReadByte $1 $2
  FileReadByte $1 $3
  IntOp $3 $3 << 8
  IntOp $2 $2 + $3
  FileClose $1
  ${If} $2 = 0x8664
    StrCpy $0 1
  ${EndIf}
  done:
  Pop $3
  Pop $2
  Pop $1
  Exch $0
FunctionEnd

; Looks in one Program Files folder ($R9) for Finale*\Plug-ins folders of
; 32-bit hosts, and keeps the newest in $R7 (its version in $R8).
Function SearchProgramFolder
  ClearErrors
  FindFirst $R0 $R1 "$R9\Finale*"
  loop:
    IfErrors done
    ${If} ${FileExists} "$R9\$R1\Plug-ins\*.*"
      Push "$R9\$R1"
      Call Is64BitHost
      Pop $R2
      ${If} $R2 = 0
        Push $R1
        Call VersionInName
        Pop $R3
        ${VersionCompare} $R3 $R8 $R4
        ${If} $R7 == ""
        ${OrIf} $R4 = 1
          StrCpy $R7 "$R9\$R1\Plug-ins"
          StrCpy $R8 $R3
        ${EndIf}
      ${EndIf}
    ${EndIf}
    ClearErrors
    FindNext $R0 $R1
    Goto loop
  done:
  FindClose $R0
FunctionEnd

; $INSTDIR: the folder given with /D, else the folder of an earlier
; installation, else the newest host's Plug-ins folder found.
Function ChooseFolder
  StrCpy $FoundText "Setup will install the plug-in into the folder below."
  ${If} $INSTDIR != ""
    Return
  ${EndIf}
  ReadRegStr $R7 HKLM "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $R7 != ""
  ${AndIf} ${FileExists} "$R7\*.*"
    StrCpy $INSTDIR $R7
    StrCpy $FoundText "An earlier version of the plug-in is installed in the folder below; Setup will replace it."
    Return
  ${EndIf}
  StrCpy $R7 ""
  StrCpy $R8 "0"
  StrCpy $R9 $PROGRAMFILES32
  Call SearchProgramFolder
  ${If} $PROGRAMFILES64 != $PROGRAMFILES32
    StrCpy $R9 $PROGRAMFILES64
    Call SearchProgramFolder
  ${EndIf}
  ${If} $R7 == ""
    StrCpy $FoundText "Setup found no Plug-ins folder of a 32-bit Finale under the Program Files folders."
  ${Else}
    StrCpy $INSTDIR $R7
    StrCpy $FoundText "Setup found the Plug-ins folder of the newest 32-bit Finale and will install the plug-in there."
  ${EndIf}
FunctionEnd

Function .onInit
  UserInfo::GetAccountType
  Pop $0
  ${If} $0 != "Admin"
    MessageBox MB_OK|MB_ICONSTOP "Installing ${PRODUCT} needs administrator rights, because Finale's Plug-ins folder is inside Program Files.$\r$\n$\r$\nStart Setup again with Run as administrator." /SD IDOK
    SetErrorLevel 740
    Quit
  ${EndIf}
  Call ChooseFolder
FunctionEnd

; The Next button stays grey until an existing folder is chosen.
Function .onVerifyInstDir
  ${IfNot} ${FileExists} "$INSTDIR\*.*"
    Abort
  ${EndIf}
FunctionEnd

;--------------------------------
; Installing

; The size of a file in KB, rounded up, for the list of installed programs.
Function FileSizeKB
  Exch $0
  Push $1
  FileOpen $1 $0 r
  FileSeek $1 0 END $0
  FileClose $1
  IntOp $0 $0 + 1023
  IntOp $0 $0 / 1024
  Pop $1
  Exch $0
FunctionEnd

Section "-Plug-in"
  ${If} $INSTDIR == ""
    MessageBox MB_OK|MB_ICONSTOP "Setup found no Plug-ins folder of a 32-bit Finale. Give Finale's Plug-ins folder with /D=." /SD IDOK
    SetErrorLevel 2
    Quit
  ${EndIf}
  ${IfNot} ${FileExists} "$INSTDIR\*.*"
    MessageBox MB_OK|MB_ICONSTOP "The folder $\"$INSTDIR$\" does not exist. Choose Finale's Plug-ins folder, the folder of that name inside Finale's program folder." /SD IDOK
    SetErrorLevel 2
    Quit
  ${EndIf}
  ${If} ${FileExists} "$INSTDIR\${TWIN_FILE}"
    MessageBox MB_YESNO|MB_ICONQUESTION "The folder $\"$INSTDIR$\" already holds the plug-in under the name ${TWIN_FILE}, copied there by hand. With both files in the folder, Finale lists the command twice.$\r$\n$\r$\nRemove ${TWIN_FILE} from the folder?" /SD IDNO IDNO keepTwin
      ClearErrors
      Delete "$INSTDIR\${TWIN_FILE}"
      IfErrors 0 keepTwin
        MessageBox MB_OK|MB_ICONEXCLAMATION "${TWIN_FILE} could not be removed; delete it yourself while Finale is not running." /SD IDOK
    keepTwin:
  ${EndIf}

  SetOutPath "$INSTDIR"
  File "/oname=${PLUGIN_FILE}" "${PAYLOAD}"
  WriteUninstaller "$INSTDIR\${UNINSTALLER}"

  Push "$INSTDIR\${PLUGIN_FILE}"
  Call FileSizeKB
  Pop $0
  Push "$INSTDIR\${UNINSTALLER}"
  Call FileSizeKB
  Pop $1
  IntOp $0 $0 + $1
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Ostrel Copy Part Layout"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" "$\"$INSTDIR\${UNINSTALLER}$\""
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" "$\"$INSTDIR\${UNINSTALLER}$\" /S"
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

;--------------------------------
; Removing

Function un.onInit
  UserInfo::GetAccountType
  Pop $0
  ${If} $0 != "Admin"
    MessageBox MB_OK|MB_ICONSTOP "Removing ${PRODUCT} needs administrator rights. Start it again with Run as administrator." /SD IDOK
    SetErrorLevel 740
    Quit
  ${EndIf}
FunctionEnd

Section "Uninstall"
  ClearErrors
  Delete "$INSTDIR\${PLUGIN_FILE}"
  ${If} ${FileExists} "$INSTDIR\${PLUGIN_FILE}"
    MessageBox MB_OK|MB_ICONSTOP "${PLUGIN_FILE} could not be removed from $\"$INSTDIR$\". Quit Finale and try again." /SD IDOK
    SetErrorLevel 2
    Quit
  ${EndIf}
  Delete "$INSTDIR\${UNINSTALLER}"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
