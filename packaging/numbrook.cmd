@echo off
rem numbrook.cmd: starts the game in the player's folder, creating it on first use:
rem %NUMBROOK_HOME%, else %APPDATA%\Numbrook. The program plays in the folder it is
rem started in; arguments (--help, --version) go to it as they are, without a folder.
setlocal
if not "%~1"=="" (
    "%~dp0numbrook.exe" %*
    exit /b
)
set "home=%NUMBROOK_HOME%"
if "%home%"=="" set "home=%APPDATA%\Numbrook"
if not exist "%home%\" mkdir "%home%" || exit /b 1
cd /d "%home%" || exit /b 1
"%~dp0numbrook.exe"
