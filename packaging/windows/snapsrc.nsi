; The Windows installer: the data source for 32-bit hosts (and 64-bit ones on
; 64-bit Windows) in the TWAIN folders, the launcher and the camera monitor in
; the program folder, the monitor started at every logon, and the settings'
; defaults. Built by scripts/build-windows.sh:
;   makensis -DVERSION=1.0.0 -DBIN32=build-win32/bin -DBIN64=build-win64/bin
;            -DICON=source/resources/art/win32/snapgrab.ico
;            -DOUTFILE=build-win32/snapsrc-setup-1.0.0.exe snapsrc.nsi
; A person meets one name everywhere, the source's product name: the
; installer, Apps & features and the Start menu say "KiddoSnap", with the
; camera's icon.
; Files the build does not have yet (the source, the launcher) are left out.
; "/S" installs and uninstalls without a window; "/D=<folder>" (last, unquoted)
; chooses the program folder. Without it an update goes where the last
; install went.

; The name the release asks for has "setup" in it, which makensis warns of.
!pragma warning disable 9000

Unicode true
SetCompressor /SOLID lzma
RequestExecutionLevel admin

!include MUI2.nsh
!include LogicLib.nsh
!include x64.nsh
!include FileFunc.nsh

; The program folder's and the uninstall entry's key name (an update finds
; the last install by it); people see PRODUCT_NAME.
!define PRODUCT "snapsrc"
!define PRODUCT_NAME "KiddoSnap"
!define PUBLISHER "snapsrc"
!define SETTINGS_KEY "SOFTWARE\KX3300"
!define RUN_KEY "Software\Microsoft\Windows\CurrentVersion\Run"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PRODUCT}"
!define TWAIN_FOLDER "snapsrc"
!define SHORTCUT "$SMPROGRAMS\KiddoSnap.lnk"
; The monitor's Exec line is read into 260 characters: '"<folder>\snapgrab.exe" KX3300'.
!define MAX_FOLDER_LENGTH 237

Name "${PRODUCT_NAME}"
BrandingText "${PRODUCT_NAME} ${VERSION}"
OutFile "${OUTFILE}"
; Chosen in .onInit, unless "/D=" chose it.
InstallDir ""
ShowInstDetails show
ShowUninstDetails show

!define MUI_ABORTWARNING
!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
; The system's three languages; Windows' own language picks one.
!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "TradChinese"
!insertmacro MUI_LANGUAGE "SimpChinese"

LangString LauncherComment ${LANG_ENGLISH} "Download the photos and clips of the KX3300 camera and save them"
LangString LauncherComment ${LANG_TRADCHINESE} "下載相片"
LangString LauncherComment ${LANG_SIMPCHINESE} "下载照片"
LangString un.RestartToFinish ${LANG_ENGLISH} "Some files are still in use. They will be removed when Windows restarts."
LangString un.RestartToFinish ${LANG_TRADCHINESE} "部分檔案仍在使用中，將在 Windows 重新啟動時移除。"
LangString un.RestartToFinish ${LANG_SIMPCHINESE} "部分文件仍在使用中，将在 Windows 重新启动时删除。"

; Settings an administrator has set already are kept.
!macro DefaultString NAME VALUE
  ClearErrors
  ReadRegStr $0 HKLM "${SETTINGS_KEY}" "${NAME}"
  ${If} ${Errors}
    WriteRegStr HKLM "${SETTINGS_KEY}" "${NAME}" "${VALUE}"
  ${EndIf}
!macroend
!macro DefaultNumber NAME VALUE
  ClearErrors
  ReadRegDWORD $0 HKLM "${SETTINGS_KEY}" "${NAME}"
  ${If} ${Errors}
    WriteRegDWORD HKLM "${SETTINGS_KEY}" "${NAME}" ${VALUE}
  ${EndIf}
!macroend
!macro WriteSettingDefaults
  !insertmacro DefaultString "DeviceName" "KX3300A"
  !insertmacro DefaultNumber "QQ_ZOOM" 0
  !insertmacro DefaultNumber "PH_ZOOM4X" 0
  !insertmacro DefaultNumber "NotDelete" 0
!macroend
!macro RemoveSettings
  DeleteRegValue HKLM "${SETTINGS_KEY}" "DeviceName"
  DeleteRegValue HKLM "${SETTINGS_KEY}" "QQ_ZOOM"
  DeleteRegValue HKLM "${SETTINGS_KEY}" "PH_ZOOM4X"
  DeleteRegValue HKLM "${SETTINGS_KEY}" "NotDelete"
  ; Values an administrator added keep the key.
  DeleteRegKey /ifempty HKLM "${SETTINGS_KEY}"
!macroend

; "exit" finds the running monitor by its window, wherever its program lies,
; and waits until the window has handled it; the process ends a moment later,
; and until then Windows refuses to replace or delete its program file.
!macro WaitUntilReleased FILE
  StrCpy $1 0
  ${While} $1 < 50
    ${IfNot} ${FileExists} "${FILE}"
      ${Break}
    ${EndIf}
    ClearErrors
    FileOpen $0 "${FILE}" a
    ${IfNot} ${Errors}
      FileClose $0
      ${Break}
    ${EndIf}
    Sleep 100
    IntOp $1 $1 + 1
  ${EndWhile}
!macroend

; A loaded file (the source in a TWAIN application, a running launcher)
; cannot be replaced, but it can be renamed: the old one steps aside under a
; name no DSM looks for, and goes when Windows restarts.
!macro MakeWayFor FOLDER NAME
  ${If} ${FileExists} "${FOLDER}\${NAME}"
    ClearErrors
    Delete "${FOLDER}\${NAME}"
    ${If} ${Errors}
      GetTempFileName $0 "${FOLDER}"
      Delete $0
      Rename "${FOLDER}\${NAME}" $0
      Delete /REBOOTOK $0
    ${EndIf}
  ${EndIf}
!macroend
!macro PutSource FOLDER BIN
  SetOutPath "${FOLDER}"
  !if /FileExists "${BIN}/SNAPSRC.DS"
    !insertmacro MakeWayFor "${FOLDER}" SNAPSRC.DS
    File "${BIN}/SNAPSRC.DS"
  !endif
  !insertmacro MakeWayFor "${FOLDER}" KX3300_IP.DLL
  File "${BIN}/KX3300_IP.DLL"
!macroend

; Every file the program folder may hold. A file a program still uses (the
; launcher running) goes when Windows restarts.
!macro RemoveProgramFiles FOLDER
  Delete /REBOOTOK "${FOLDER}\plugwatch.exe"
  Delete /REBOOTOK "${FOLDER}\plugwatch.ini"
  Delete /REBOOTOK "${FOLDER}\snapgrab.exe"
  Delete /REBOOTOK "${FOLDER}\uninstall.exe"
  RMDir /REBOOTOK "${FOLDER}"
!macroend

; A TWAIN application may hold the source and its imaging library loaded:
; those files then go when Windows restarts.
!macro RemoveSource TWAIN_ROOT
  Delete /REBOOTOK "${TWAIN_ROOT}\${TWAIN_FOLDER}\SNAPSRC.DS"
  Delete /REBOOTOK "${TWAIN_ROOT}\${TWAIN_FOLDER}\KX3300_IP.DLL"
  RMDir /REBOOTOK "${TWAIN_ROOT}\${TWAIN_FOLDER}"
!macroend

; An administrator's model string outlives an update, even an empty one.
!macro KeepItem0 FILE
  ${If} ${FileExists} "${FILE}"
    ClearErrors
    ReadINIStr $0 "${FILE}" "usb" "Item0"
    ${IfNot} ${Errors}
      StrCpy $item0 $0
    ${EndIf}
  ${EndIf}
!macroend

Var previous_folder
Var item0

Function .onInit
  SetShellVarContext all
  ${If} ${RunningX64}
    SetRegView 64
  ${EndIf}
  ReadRegStr $previous_folder HKLM "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $INSTDIR != ""
    ; "/D=" chose it.
  ${ElseIf} $previous_folder != ""
    StrCpy $INSTDIR $previous_folder
  ${ElseIf} ${RunningX64}
    StrCpy $INSTDIR "$PROGRAMFILES64\${PRODUCT}"
  ${Else}
    StrCpy $INSTDIR "$PROGRAMFILES\${PRODUCT}"
  ${EndIf}
  ; The directory page refuses a folder too long (.onVerifyInstDir); a
  ; silent install never shows that page, so it ends with error level 2.
  StrLen $0 $INSTDIR
  ${If} ${Silent}
  ${AndIf} $0 > ${MAX_FOLDER_LENGTH}
    SetErrorLevel 2
    Abort
  ${EndIf}
FunctionEnd

Function .onVerifyInstDir
  StrLen $0 $INSTDIR
  ${If} $0 > ${MAX_FOLDER_LENGTH}
    Abort
  ${EndIf}
FunctionEnd

Section "Install"
  ; The new monitor stops the old one, even where its program file is gone.
  InitPluginsDir
  ${If} ${RunningX64}
    File "/oname=$PLUGINSDIR\plugwatch.exe" "${BIN64}/plugwatch.exe"
  ${Else}
    File "/oname=$PLUGINSDIR\plugwatch.exe" "${BIN32}/plugwatch.exe"
  ${EndIf}
  ExecWait '"$PLUGINSDIR\plugwatch.exe" exit'
  !insertmacro WaitUntilReleased "$INSTDIR\plugwatch.exe"
  StrCpy $item0 "KX3300A"
  ${If} $previous_folder != ""
    !insertmacro KeepItem0 "$previous_folder\plugwatch.ini"
  ${EndIf}
  !insertmacro KeepItem0 "$INSTDIR\plugwatch.ini"
  ; An update into another folder moves the programs: the old folder goes.
  ${If} $previous_folder != ""
  ${AndIf} $previous_folder != $INSTDIR
    !insertmacro WaitUntilReleased "$previous_folder\plugwatch.exe"
    !insertmacro RemoveProgramFiles $previous_folder
  ${EndIf}

  ; 32-bit hosts find the source through TWAIN_32.DLL in twain_32.
  !insertmacro PutSource "$WINDIR\twain_32\${TWAIN_FOLDER}" "${BIN32}"
  ${If} ${RunningX64}
    !insertmacro PutSource "$WINDIR\twain_64\${TWAIN_FOLDER}" "${BIN64}"
  ${EndIf}

  ; The program folder's programs match the Windows they run on.
  SetOutPath "$INSTDIR"
  ${If} ${RunningX64}
    File "${BIN64}/plugwatch.exe"
  ${Else}
    File "${BIN32}/plugwatch.exe"
  ${EndIf}
  ; The launcher is the 32-bit host on every Windows: it reaches the source
  ; through TWAIN_32.DLL, the DSM every Windows has.
  !if /FileExists "${BIN32}/snapgrab.exe"
    !insertmacro MakeWayFor "$INSTDIR" snapgrab.exe
    File "${BIN32}/snapgrab.exe"
    CreateShortCut "${SHORTCUT}" "$INSTDIR\snapgrab.exe" "KX3300" "$INSTDIR\snapgrab.exe" 0 SW_SHOWNORMAL "" \
      "$(LauncherComment)"
  !endif

  ; The monitor starts the installed launcher, wherever the folder is.
  Delete "$INSTDIR\plugwatch.ini"
  WriteINIStr "$INSTDIR\plugwatch.ini" "usb" "Item0" $item0
  WriteINIStr "$INSTDIR\plugwatch.ini" "usb" "Exec" '"$INSTDIR\snapgrab.exe" KX3300'

  ; The sources of both widths read the same settings: both views get them.
  SetRegView 32
  !insertmacro WriteSettingDefaults
  ${If} ${RunningX64}
    SetRegView 64
    !insertmacro WriteSettingDefaults
  ${EndIf}

  WriteRegStr HKLM "${RUN_KEY}" "plugwatch" '"$INSTDIR\plugwatch.exe"'

  WriteUninstaller "$INSTDIR\uninstall.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT_NAME}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  ; The uninstaller carries the camera's icon.
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" '"$INSTDIR\uninstall.exe",0'
  ; What the install takes on the disk, in KB: the program folder and the sources.
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  ${GetSize} "$WINDIR\twain_32\${TWAIN_FOLDER}" "/S=0K" $3 $1 $2
  IntOp $0 $0 + $3
  ${If} ${RunningX64}
    ${GetSize} "$WINDIR\twain_64\${TWAIN_FOLDER}" "/S=0K" $3 $1 $2
    IntOp $0 $0 + $3
  ${EndIf}
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1

  ; Watching from now on, not only from the next logon.
  Exec '"$INSTDIR\plugwatch.exe"'
SectionEnd

Function un.onInit
  SetShellVarContext all
  ${If} ${RunningX64}
    SetRegView 64
  ${EndIf}
FunctionEnd

Section "Uninstall"
  ExecWait '"$INSTDIR\plugwatch.exe" exit'
  !insertmacro WaitUntilReleased "$INSTDIR\plugwatch.exe"

  !insertmacro RemoveSource "$WINDIR\twain_32"
  ${If} ${RunningX64}
    !insertmacro RemoveSource "$WINDIR\twain_64"
  ${EndIf}

  !insertmacro RemoveProgramFiles $INSTDIR
  Delete "${SHORTCUT}"

  SetRegView 32
  !insertmacro RemoveSettings
  ${If} ${RunningX64}
    SetRegView 64
    !insertmacro RemoveSettings
  ${EndIf}
  DeleteRegValue HKLM "${RUN_KEY}" "plugwatch"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"

  ${If} ${RebootFlag}
    MessageBox MB_OK|MB_ICONINFORMATION "$(un.RestartToFinish)" /SD IDOK
  ${EndIf}
SectionEnd
