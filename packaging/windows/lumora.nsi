; The Windows installer of Lumora: the window lumora.exe and the command line
; lumora-cli.exe under Program Files, for every user of the machine, a Start
; menu entry named in the system's language (English or Chinese) and an
; uninstaller that Apps & features lists. Made by scripts/package-windows.sh:
;   makensis -DVERSION=... -DSTAGE=... -DNAMES=... -DOUT_FILE=... lumora.nsi
; STAGE holds lumora.exe, lumora-cli.exe and README.txt; NAMES defines the
; entry's names, NAME_EN and NAME_ZH, as the Linux desktop entry has them.
Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma

!include "${NAMES}"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Lumora"

Name "Lumora"
OutFile "${OUT_FILE}"
InstallDir "$PROGRAMFILES64\Lumora"
RequestExecutionLevel admin
ShowInstDetails show
ShowUninstDetails show
Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

LoadLanguageFile "${NSISDIR}\Contrib\Language files\English.nlf"
LoadLanguageFile "${NSISDIR}\Contrib\Language files\SimpChinese.nlf"
LangString StartMenuName ${LANG_ENGLISH} "${NAME_EN}"
LangString StartMenuName ${LANG_SIMPCHINESE} "${NAME_ZH}"

; The entry speaks the window's language: Chinese when the system's default
; language is Chinese (PRC), English elsewhere (the installer's own choice
; would follow the user's interface language instead).
Function .onInit
  System::Call 'kernel32::GetSystemDefaultLangID() i .r0'
  IntOp $0 $0 & 0xFFFF
  StrCpy $LANGUAGE ${LANG_ENGLISH}
  StrCmp $0 2052 0 +2
    StrCpy $LANGUAGE ${LANG_SIMPCHINESE}
FunctionEnd

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=${LANG_ENGLISH} "ProductName" "Lumora"
VIAddVersionKey /LANG=${LANG_ENGLISH} "FileDescription" "Lumora setup"
VIAddVersionKey /LANG=${LANG_ENGLISH} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "CompanyName" "Lumora"
VIAddVersionKey /LANG=${LANG_ENGLISH} "LegalCopyright" "Lumora"

Section "Lumora"
  SetShellVarContext all
  SetOutPath "$INSTDIR"
  File "${STAGE}\lumora.exe"
  File "${STAGE}\lumora-cli.exe"
  File "${STAGE}\README.txt"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortcut "$SMPROGRAMS\$(StartMenuName).lnk" "$INSTDIR\lumora.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Lumora"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "Lumora"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\lumora.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  SetShellVarContext all
  ; The entry carries the name of the language it was installed in.
  Delete "$SMPROGRAMS\${NAME_EN}.lnk"
  Delete "$SMPROGRAMS\${NAME_ZH}.lnk"
  Delete "$INSTDIR\lumora.exe"
  Delete "$INSTDIR\lumora-cli.exe"
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
