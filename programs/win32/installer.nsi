; The Windows installer: one user's copy of the programs, without administrator rights, in the
; user's own programs folder, a Start-menu entry per character, "start with Windows" for any of
; them, and an uninstaller in the system's list of programs that leaves the user's settings
; unless asked to remove them.
;
; makensis -INPUTCHARSET UTF8 -DVERSION=1.0.0 -DTARGET=amd64-unicode -DSTAGE=<folder>
;          -DCHARACTERS=<characters.nsh> -DICON=<mascot.ico> -DOUTFILE=<setup.exe> installer.nsi
; STAGE holds exactly the files the zip holds; CHARACTERS is written by the build (see below).
;
; Silent use: `setup.exe /S [/AUTOSTART=mascot,mascot-suzume] [/D=folder]` installs with the
; Start-menu entries and starts the named programs with Windows; `uninstall.exe /S
; [/REMOVESETTINGS]` uninstalls, keeping the settings unless told.
Unicode true
Target ${TARGET}
SetCompressor /SOLID lzma

!define PRODUCT "Desktop Mascot"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\mascot"
!define RUN_KEY "Software\Microsoft\Windows\CurrentVersion\Run"
!define MENU_FOLDER "$SMPROGRAMS\${PRODUCT}"
!define SETTINGS_FOLDER "$APPDATA\mascot"

!include "MUI2.nsh"
!include "FileFunc.nsh"
!include "LogicLib.nsh"
!include "StrFunc.nsh"
${StrStr}

Name "${PRODUCT}"
OutFile "${OUTFILE}"
RequestExecutionLevel user
InstallDir "$LOCALAPPDATA\Programs\mascot"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${PRODUCT} ${VERSION}"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_COMPONENTSPAGE_NODESC
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_COMPONENTS
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "Japanese"

LangString AUTOSTART ${LANG_ENGLISH} "Start with Windows"
LangString AUTOSTART ${LANG_JAPANESE} "Windows と一緒に起動"
LangString REMOVE_SETTINGS ${LANG_ENGLISH} "Remove my settings too"
LangString REMOVE_SETTINGS ${LANG_JAPANESE} "設定も削除する"

Var Options

; A running mascot holds its program file open, so neither the install nor the uninstall could
; replace or remove it (with "start with Windows" one is running whenever the user is signed in).
; Each is asked to close as the user closes it, saving its settings; a mascot that does not go
; within about ten seconds is left, and the files it holds are left with it.
!macro CloseMascotsFunction UN
    Function ${UN}CloseMascots
        StrCpy $1 0
        ${Do}
            FindWindow $0 "ZupoMascot"
            ${If} $0 == 0
            ${OrIf} $1 >= 100
                ${Break}
            ${EndIf}
            ${If} $1 = 0
            ${OrIf} $1 = 50
                ; Every mascot window, once more half-way should one have missed the first.
                ${Do}
                    SendMessage $0 ${WM_CLOSE} 0 0 /TIMEOUT=2000
                    FindWindow $0 "ZupoMascot" "" 0 $0
                ${LoopUntil} $0 == 0
            ${EndIf}
            Sleep 100
            IntOp $1 $1 + 1
        ${Loop}
    FunctionEnd
!macroend
!insertmacro CloseMascotsFunction ""
!insertmacro CloseMascotsFunction "un."

; DeleteProgram FILE: removes a program file, trying again for up to ten seconds while it is
; still in use: a closed mascot's window goes before its process has ended. A missing file is no
; error.
!macro DeleteProgram FILE
    StrCpy $1 0
    ${Do}
        ClearErrors
        Delete "${FILE}"
        ${IfNot} ${Errors}
        ${OrIf} $1 >= 100
            ${Break}
        ${EndIf}
        Sleep 100
        IntOp $1 $1 + 1
    ${Loop}
!macroend

; CHARACTERS defines the macros Characters (a Character per program), SelectAutostart (an
; Autostart per program), DeletePrograms (a DeleteProgram per program file) and RemoveInstalled
; (DeletePrograms, an Uninstall per program and a Delete per other file the installer put in the
; program folder: never the whole folder, which the user may have chosen and which may hold
; more).
!include "${CHARACTERS}"

Section "-Programs" SecPrograms
    Call CloseMascots
    !insertmacro DeletePrograms
    SetOutPath "$INSTDIR"
    File /r "${STAGE}\*.*"
    ; Also what marks this copy as installed: an installed program keeps its settings in
    ; ${SETTINGS_FOLDER}, where uninstalling does not touch them.
    WriteUninstaller "$INSTDIR\uninstall.exe"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "The Mascot developers"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\mascot.exe,0"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
    ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

; Character ID PROGRAM "NAME" "NAME_JA": the program's Start-menu entry (chosen by default)
; and its "start with Windows" (chosen by /AUTOSTART or by hand). ID is the program's name as
; NSIS names allow it (no "-").
!macro Character ID PROGRAM NAME NAME_JA
    LangString NAME_${ID} ${LANG_ENGLISH} "${NAME}"
    LangString NAME_${ID} ${LANG_JAPANESE} "${NAME_JA}"
    Section "$(NAME_${ID})" SecMenu_${ID}
        CreateDirectory "${MENU_FOLDER}"
        CreateShortCut "${MENU_FOLDER}\$(NAME_${ID}).lnk" "$INSTDIR\${PROGRAM}.exe"
    SectionEnd
    Section /o "$(AUTOSTART): $(NAME_${ID})" SecRun_${ID}
        WriteRegStr HKCU "${RUN_KEY}" "${PROGRAM}" '"$INSTDIR\${PROGRAM}.exe"'
    SectionEnd
!macroend

; Autostart ID PROGRAM: chooses the program's "start with Windows" when /AUTOSTART names it.
!macro Autostart ID PROGRAM
    ${StrStr} $0 ",$Options," ",${PROGRAM},"
    ${If} $0 != ""
        SectionSetFlags ${SecRun_${ID}} ${SF_SELECTED}
    ${EndIf}
!macroend

; Uninstall PROGRAM: takes the program's "start with Windows" away.
!macro Uninstall PROGRAM
    DeleteRegValue HKCU "${RUN_KEY}" "${PROGRAM}"
!macroend

!insertmacro Characters

Function .onInit
    ${GetParameters} $R0
    ClearErrors
    ${GetOptions} $R0 "/AUTOSTART=" $Options
    ${IfNot} ${Errors}
        !insertmacro SelectAutostart
    ${EndIf}
FunctionEnd

Section "-un.Programs"
    Call un.CloseMascots
    !insertmacro RemoveInstalled
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"
    RMDir /r "${MENU_FOLDER}"
SectionEnd

Section /o "un.$(REMOVE_SETTINGS)" SecUnSettings
    Delete "${SETTINGS_FOLDER}\savedata.dat"
    RMDir "${SETTINGS_FOLDER}"
SectionEnd

; Out of the programs list when everything else is done, so that the entry stays for another try
; should the uninstall not get through.
Function un.onUninstSuccess
    DeleteRegKey HKCU "${UNINSTALL_KEY}"
FunctionEnd

Function un.onInit
    ${GetParameters} $R0
    ClearErrors
    ${GetOptions} $R0 "/REMOVESETTINGS" $R1
    ${IfNot} ${Errors}
        SectionSetFlags ${SecUnSettings} ${SF_SELECTED}
    ${EndIf}
FunctionEnd
