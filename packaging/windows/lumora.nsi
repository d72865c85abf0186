; The Windows installer of Lumora: the window lumora.exe and the command line
; lumora-cli.exe, a Start menu entry named in the system's language (English
; or Chinese) and an uninstaller that Apps & features lists.
;
; By default it installs for the current user alone and asks for no
; administrator rights: under %LOCALAPPDATA%\Programs\Lumora, with the entry in
; the user's Start menu and the uninstall record in the user's registry hive
; (HKCU). For every user of the machine, when asked (/ALLUSERS on the command
; line, or the choice page): under Program Files, the entry in the Start menu
; of all users and the record in HKLM; that needs administrator rights, which
; an interactive run asks Windows for (the installer starts again elevated)
; and a silent one must already have (else it ends with exit code 740,
; ERROR_ELEVATION_REQUIRED). /CURRENTUSER asks for the default mode by name
; and skips the choice page (winget's user scope passes it). /D=FOLDER picks
; another folder in either case.
;
; Made by scripts/package-windows.sh:
;   makensis -DVERSION=... -DSTAGE=... -DNAMES=... -DOUT_FILE=... [-DSIGN=...] lumora.nsi
; STAGE holds lumora.exe, lumora-cli.exe and README.txt; NAMES defines the
; entry's names, NAME_EN and NAME_ZH, as the Linux desktop entry has them.
; SIGN, when given, is a command that signs the file named by its last
; argument in place: the installer and the uninstaller it writes are signed.
Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma

!include "${NAMES}"
!include LogicLib.nsh
!include FileFunc.nsh
!include nsDialogs.nsh
!define UNINSTALL_PARENT_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall"
!define UNINSTALL_KEY "${UNINSTALL_PARENT_KEY}\Lumora"
; FOLDERID_UserProgramFiles: %LOCALAPPDATA%\Programs
!define FOLDERID_USER_PROGRAM_FILES "{5CD7AEE2-2219-4A67-B85D-6C9CE15660CB}"
!define ERROR_ELEVATION_REQUIRED 740

!ifdef SIGN
  !finalize '${SIGN} "%1"' = 0
  !uninstfinalize '${SIGN} "%1"' = 0
!endif

Name "Lumora"
OutFile "${OUT_FILE}"
; The folder comes from the install mode (SetInstallMode), unless /D gave one.
RequestExecutionLevel user
ShowInstDetails show
ShowUninstDetails show
Page custom InstallModePage InstallModePageLeave
Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

LoadLanguageFile "${NSISDIR}\Contrib\Language files\English.nlf"
LoadLanguageFile "${NSISDIR}\Contrib\Language files\SimpChinese.nlf"
LangString StartMenuName ${LANG_ENGLISH} "${NAME_EN}"
LangString StartMenuName ${LANG_SIMPCHINESE} "${NAME_ZH}"
LangString ModeQuestion ${LANG_ENGLISH} "Who should be able to use Lumora on this computer?"
LangString ModeQuestion ${LANG_SIMPCHINESE} "这台电脑上谁可以使用 Lumora？"
LangString ModeCurrentUser ${LANG_ENGLISH} "Only me (no administrator rights needed)"
LangString ModeCurrentUser ${LANG_SIMPCHINESE} "仅我自己（不需要管理员权限）"
LangString ModeAllUsers ${LANG_ENGLISH} "Every user of this computer (administrator rights needed)"
LangString ModeAllUsers ${LANG_SIMPCHINESE} "这台电脑的所有用户（需要管理员权限）"
LangString NeedsAdmin ${LANG_ENGLISH} "Installing or removing Lumora for every user needs administrator rights. Run it as administrator, or install it for yourself only."
LangString NeedsAdmin ${LANG_SIMPCHINESE} "为所有用户安装或删除 Lumora 需要管理员权限。请以管理员身份运行，或仅为自己安装。"

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=${LANG_ENGLISH} "ProductName" "Lumora"
VIAddVersionKey /LANG=${LANG_ENGLISH} "FileDescription" "Lumora setup"
VIAddVersionKey /LANG=${LANG_ENGLISH} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "CompanyName" "Lumora"
VIAddVersionKey /LANG=${LANG_ENGLISH} "LegalCopyright" "Lumora"

Var AllUsers          ; 1: for every user; 0: for the current user
Var ModeGiven         ; 1: the command line chose the mode, so no choice page
Var FolderGiven       ; 1: /D chose the folder, so the mode does not move it
Var ModeRadioAllUsers

; The entry speaks the window's language: Chinese when the system's default
; language is Chinese (PRC), English elsewhere (the installer's own choice
; would follow the user's interface language instead).
!macro PickLanguage
  System::Call 'kernel32::GetSystemDefaultLangID() i .r0'
  IntOp $0 $0 & 0xFFFF
  StrCpy $LANGUAGE ${LANG_ENGLISH}
  StrCmp $0 2052 0 +2
    StrCpy $LANGUAGE ${LANG_SIMPCHINESE}
!macroend

; Ends the run unless it has administrator rights. An interactive run asks
; Windows to start FILE again elevated with ARGS (the UAC prompt) and leaves
; the work to it; a silent one cannot ask, and says so by its exit code.
!macro RequireAdmin FILE ARGS
  UserInfo::GetAccountType
  Pop $0
  ${If} $0 != "Admin"
    ${If} ${Silent}
      SetErrorLevel ${ERROR_ELEVATION_REQUIRED}
      Quit
    ${EndIf}
    ClearErrors
    ExecShell "runas" "${FILE}" "${ARGS}"
    ${If} ${Errors}
      MessageBox MB_OK|MB_ICONSTOP "$(NeedsAdmin)"
      SetErrorLevel ${ERROR_ELEVATION_REQUIRED}
    ${EndIf}
    Quit
  ${EndIf}
!macroend

; The folder of the current user's programs, %LOCALAPPDATA%\Programs where
; the system does not name it.
!macro UserProgramsFolder VAR
  GetKnownFolderPath ${VAR} ${FOLDERID_USER_PROGRAM_FILES}
  StrCmp ${VAR} "" 0 +2
    StrCpy ${VAR} "$LOCALAPPDATA\Programs"
!macroend

Function SetInstallMode
  ${If} $AllUsers == 1
    SetShellVarContext all
    ${If} $FolderGiven != 1
      StrCpy $INSTDIR "$PROGRAMFILES64\Lumora"
    ${EndIf}
  ${Else}
    SetShellVarContext current
    ${If} $FolderGiven != 1
      !insertmacro UserProgramsFolder $INSTDIR
      StrCpy $INSTDIR "$INSTDIR\Lumora"
    ${EndIf}
  ${EndIf}
FunctionEnd

Function .onInit
  !insertmacro PickLanguage
  StrCpy $FolderGiven 0
  StrCmp $INSTDIR "" +2
    StrCpy $FolderGiven 1
  StrCpy $AllUsers 0
  StrCpy $ModeGiven 0
  ${GetParameters} $1
  ClearErrors
  ${GetOptions} $1 "/ALLUSERS" $2
  ${IfNot} ${Errors}
    StrCpy $AllUsers 1
    StrCpy $ModeGiven 1
  ${EndIf}
  ClearErrors
  ${GetOptions} $1 "/CURRENTUSER" $2
  ${IfNot} ${Errors}
    StrCpy $AllUsers 0
    StrCpy $ModeGiven 1
  ${EndIf}
  ${If} $AllUsers == 1
    !insertmacro RequireAdmin "$EXEPATH" "$1"
  ${EndIf}
  Call SetInstallMode
FunctionEnd

Function InstallModePage
  ${If} $ModeGiven == 1
    Abort
  ${EndIf}
  nsDialogs::Create 1018
  Pop $0
  ${NSD_CreateLabel} 0 0 100% 24u "$(ModeQuestion)"
  Pop $0
  ${NSD_CreateRadioButton} 10u 30u 95% 12u "$(ModeCurrentUser)"
  Pop $0
  ${NSD_Check} $0
  ${NSD_CreateRadioButton} 10u 46u 95% 12u "$(ModeAllUsers)"
  Pop $ModeRadioAllUsers
  nsDialogs::Show
FunctionEnd

Function InstallModePageLeave
  ${NSD_GetState} $ModeRadioAllUsers $0
  ${If} $0 == ${BST_CHECKED}
    StrCpy $AllUsers 1
    ${If} $FolderGiven == 1
      !insertmacro RequireAdmin "$EXEPATH" '/ALLUSERS /D=$INSTDIR'
    ${Else}
      !insertmacro RequireAdmin "$EXEPATH" "/ALLUSERS"
    ${EndIf}
  ${Else}
    StrCpy $AllUsers 0
  ${EndIf}
  Call SetInstallMode
FunctionEnd

Section "Lumora"
  SetOutPath "$INSTDIR"
  File "${STAGE}\lumora.exe"
  File "${STAGE}\lumora-cli.exe"
  File "${STAGE}\README.txt"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortcut "$SMPROGRAMS\$(StartMenuName).lnk" "$INSTDIR\lumora.exe"
  ; SHCTX is HKLM for every user and HKCU for the current one.
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "Lumora"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "Lumora"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\lumora.exe"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

; The uninstaller's mode is its install's: for every user when the record in
; HKLM names its folder, else for the current user.
Function un.onInit
  !insertmacro PickLanguage
  StrCpy $AllUsers 0
  ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $0 != ""
  ${AndIf} $0 == $INSTDIR
    StrCpy $AllUsers 1
    !insertmacro RequireAdmin "$INSTDIR\uninstall.exe" ""
    SetShellVarContext all
  ${Else}
    SetShellVarContext current
  ${EndIf}
FunctionEnd

Section "Uninstall"
  ; The entry carries the name of the language it was installed in.
  Delete "$SMPROGRAMS\${NAME_EN}.lnk"
  Delete "$SMPROGRAMS\${NAME_ZH}.lnk"
  Delete "$INSTDIR\lumora.exe"
  Delete "$INSTDIR\lumora-cli.exe"
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey SHCTX "${UNINSTALL_KEY}"
  ; A user's first install makes the folder and the key that hold it; when
  ; nothing else is left in them they go too (Windows makes them anew).
  ${If} $AllUsers != 1
    !insertmacro UserProgramsFolder $0
    RMDir "$0"
    DeleteRegKey /ifempty HKCU "${UNINSTALL_PARENT_KEY}"
  ${EndIf}
SectionEnd
