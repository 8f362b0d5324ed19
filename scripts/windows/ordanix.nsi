; The Windows installer of Ordanix, made by package-windows.sh:
;   makensis -DSTAGE=<the unpacked package> -DOUTFILE=<setup.exe> ordanix.nsi
; Installs for the current user (no administrator needed) or for all users,
; adds the start-menu entry and the .odx file type, and an uninstaller that
; takes all of that away again but leaves projects and settings alone.
Target amd64-unicode
SetCompressor /SOLID lzma

!define PRODUCT "Ordanix"
!define PUBLISHER "Norvane"
!define VERSION "1.0"
!define PROGID "Ordanix.Projekt"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Norvane Ordanix"

!define MULTIUSER_EXECUTIONLEVEL Highest
!define MULTIUSER_MUI
!define MULTIUSER_INSTALLMODE_COMMANDLINE
!define MULTIUSER_INSTALLMODE_DEFAULT_CURRENTUSER
!define MULTIUSER_INSTALLMODE_INSTDIR "Norvane\Ordanix"
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_KEY "${UNINSTALL_KEY}"
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_VALUENAME "InstallLocation"
!define MULTIUSER_INSTALLMODE_DEFAULT_REGISTRY_KEY "${UNINSTALL_KEY}"
!define MULTIUSER_INSTALLMODE_DEFAULT_REGISTRY_VALUENAME "InstallMode"
!define MULTIUSER_USE_PROGRAMFILES64
!include MultiUser.nsh
!include MUI2.nsh
!include x64.nsh

Name "Norvane ${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
BrandingText "Norvane ${PRODUCT} ${VERSION}"

!define MUI_ICON "${STAGE}\ordanix.ico"
!define MUI_UNICON "${STAGE}\ordanix.ico"
!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_RUN "$INSTDIR\ordanix.exe"

!insertmacro MUI_PAGE_WELCOME
!insertmacro MULTIUSER_PAGE_INSTALLMODE
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "German"

VIProductVersion "1.0.0.0"
VIAddVersionKey /LANG=${LANG_GERMAN} "ProductName" "Norvane ${PRODUCT} ${VERSION}"
VIAddVersionKey /LANG=${LANG_GERMAN} "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=${LANG_GERMAN} "FileDescription" "Norvane ${PRODUCT} ${VERSION} Setup"
VIAddVersionKey /LANG=${LANG_GERMAN} "FileVersion" "1.0.0.0"
VIAddVersionKey /LANG=${LANG_GERMAN} "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_GERMAN} "LegalCopyright" "${PUBLISHER}"

Function .onInit
    ${IfNot} ${RunningX64}
        MessageBox MB_ICONSTOP "Ordanix braucht ein 64-Bit-Windows." /SD IDOK
        Abort
    ${EndIf}
    SetRegView 64
    !insertmacro MULTIUSER_INIT
FunctionEnd

; Each uninstaller removes the installation it belongs to, whatever the
; command line says: with a per-user and an all-users installation side by
; side, "uninstall.exe /S" of the one under Program Files once removed the
; per-user one. The mode is kept beside it; an installation older than
; that is known by its folder.
Function un.onInit
    SetRegView 64
    StrCpy $R1 $INSTDIR ; the uninstaller's own folder
    ReadINIStr $R0 "$R1\uninstall.ini" "Ordanix" "InstallMode"
    ${If} $R0 == ""
        ReadRegStr $R2 HKLM "${UNINSTALL_KEY}" "InstallLocation"
        ${If} $R2 == $R1
            StrCpy $R0 "AllUsers"
        ${Else}
            StrCpy $R0 "CurrentUser"
        ${EndIf}
    ${EndIf}
    !insertmacro MULTIUSER_UNINIT
    ${If} $R0 == "AllUsers"
        Call un.MultiUser.InstallMode.AllUsers
    ${Else}
        Call un.MultiUser.InstallMode.CurrentUser
    ${EndIf}
    StrCpy $INSTDIR $R1
FunctionEnd

Section "Ordanix"
    SetOutPath "$INSTDIR"
    File /r "${STAGE}\*.*"
    WriteUninstaller "$INSTDIR\uninstall.exe"
    WriteINIStr "$INSTDIR\uninstall.ini" "Ordanix" "InstallMode" "$MultiUser.InstallMode"

    CreateShortCut "$SMPROGRAMS\Ordanix.lnk" "$INSTDIR\ordanix.exe" "" "$INSTDIR\ordanix.exe" 0

    ; The file type: SHCTX is HKCU for the current user, HKLM for all users.
    WriteRegStr SHCTX "Software\Classes\.odx" "" "${PROGID}"
    WriteRegStr SHCTX "Software\Classes\${PROGID}" "" "Ordanix Projekt"
    WriteRegStr SHCTX "Software\Classes\${PROGID}\DefaultIcon" "" "$INSTDIR\ordanix.exe,0"
    WriteRegStr SHCTX "Software\Classes\${PROGID}\shell\open\command" "" '"$INSTDIR\ordanix.exe" "%1"'
    WriteRegStr SHCTX "Software\Classes\Applications\ordanix.exe\shell\open\command" "" '"$INSTDIR\ordanix.exe" "%1"'
    WriteRegStr SHCTX "Software\Classes\Applications\ordanix.exe\SupportedTypes" ".odx" ""

    WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "Norvane ${PRODUCT} ${VERSION}"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\ordanix.exe,0"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallMode" "$MultiUser.InstallMode"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe" /$MultiUser.InstallMode'
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /$MultiUser.InstallMode /S'
    WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1

    ; Tell Explorer that file types changed (SHCNE_ASSOCCHANGED).
    System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
SectionEnd

Section "Uninstall"
    ; Only what the installer made; projects and the user's settings
    ; (HKCU\Software\Norvane\Ordanix, the recovery copies) stay.
    Delete "$SMPROGRAMS\Ordanix.lnk"
    ReadRegStr $0 SHCTX "Software\Classes\.odx" ""
    StrCmp $0 "${PROGID}" 0 +2
        DeleteRegKey SHCTX "Software\Classes\.odx"
    DeleteRegKey SHCTX "Software\Classes\${PROGID}"
    DeleteRegKey SHCTX "Software\Classes\Applications\ordanix.exe"
    DeleteRegKey SHCTX "${UNINSTALL_KEY}"

    RMDir /r "$INSTDIR\platforms"
    RMDir /r "$INSTDIR\styles"
    RMDir /r "$INSTDIR\imageformats"
    RMDir /r "$INSTDIR\printsupport"
    RMDir /r "$INSTDIR\translations"
    Delete "$INSTDIR\*.dll"
    Delete "$INSTDIR\ordanix.exe"
    Delete "$INSTDIR\node.exe"
    Delete "$INSTDIR\ordanix-share.js"
    Delete "$INSTDIR\ordanix.ico"
    Delete "$INSTDIR\qt.conf"
    Delete "$INSTDIR\uninstall.exe"
    Delete "$INSTDIR\uninstall.ini"
    RMDir "$INSTDIR"
    RMDir "$INSTDIR\.."

    System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
SectionEnd
