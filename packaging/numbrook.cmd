@echo off
rem numbrook.cmd: starts the game in the player's folder, creating it on first use:
rem %NUMBROOK_HOME%, else %APPDATA%\Numbrook. The program plays in the folder it is
rem started in: the game (also with --no-history) and every command (stats, import,
rem coach, ...) run there; an option (--help, --version, or one the program refuses) goes
rem to it as it is, without a folder.
setlocal
set "program=%~dp0numbrook.exe"
set "args="
if "%~1"=="" goto home
if /i "%~1"=="--no-history" goto home
if /i "%~1"=="import" goto import
set "first=%~1"
if not "%first:~0,1%"=="-" goto home
"%program%" %*
exit /b
:import
rem The files to import are named from the folder the command was typed in.
set "args=import"
shift /1
:next
if "%~1"=="" goto home_import
set args=%args% "%~f1"
shift /1
goto next
:home
set args=%*
:home_import
set "home=%NUMBROOK_HOME%"
if "%home%"=="" set "home=%APPDATA%\Numbrook"
if not exist "%home%\" mkdir "%home%"
if not exist "%home%\" exit /b 1
cd /d "%home%"
if errorlevel 1 exit /b 1
"%program%" %args%
