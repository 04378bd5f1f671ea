# Shared by the RetroArch test and bench/measure_retroarch.sh: Debian's
# RetroArch started as a player would start it, in the X server of
# tests/window/xvfb_lib.sh (source that first), with a configuration of the
# test's own so that nothing of the machine's or the user's settings counts.
#
# RETROARCH (default: retroarch on PATH) is the frontend.
retroarch=${RETROARCH:-$(command -v retroarch || true)}
[ -x "$retroarch" ] || fail "no retroarch (scripts/install-deps.sh test installs it)"

# RetroArch's GameMode client, finding no D-Bus session bus (none runs on
# a build machine), hands libdbus a null connection; libdbus aborts the
# program on that unless its warnings are not fatal. A desktop has a bus.
export DBUS_FATAL_WARNINGS=0

# retroarch_config FILE: the frontend's settings for a run.
#   - OpenGL through Mesa's software renderer, as a machine without a GPU
#     has it, and no sound device (the core's samples still go to the
#     frontend every frame);
#   - Xvfb has no vertical sync, so the frames are paced by RetroArch's own
#     timer at the core's 60 a second (vrr_runloop_enable) and not run as
#     fast as they go;
#   - the keyboard goes to the core alone (game focus, and no RetroPad or
#     hotkey on a key), so that a key the test sends means to the game what
#     it means in the window;
#   - the screenshot is the core's own frame, not the window's picture;
#   - the system folder is the test's own (no varna folder: the core plays
#     its built-in levels).
retroarch_config() {
    mkdir -p "$work/retroarch/system" "$work/retroarch/saves" "$work/retroarch/states" "$work/retroarch/shots"
    {
        cat <<CFG
video_driver = "gl"
video_vsync = "false"
vrr_runloop_enable = "true"
video_fullscreen = "false"
video_gpu_screenshot = "false"
audio_driver = "null"
audio_enable = "true"
menu_driver = "rgui"
pause_nonactive = "false"
config_save_on_exit = "false"
gamemode_enable = "false"
suspend_screensaver_enable = "false"
input_driver = "x"
input_auto_game_focus = "1"
network_cmd_enable = "false"
system_directory = "$work/retroarch/system"
savefile_directory = "$work/retroarch/saves"
savestate_directory = "$work/retroarch/states"
screenshot_directory = "$work/retroarch/shots"
libretro_info_path = "${RETROARCH_INFO_DIR:-/usr/share/libretro/info}"
CFG
        # Every key that RetroArch binds by default to player 1's RetroPad
        # or to a hotkey, unbound.
        for bind in b y select start up down left right a x l r l2 r2 l3 r3; do
            echo "input_player1_$bind = \"nul\""
        done
        for hotkey in exit_emulator toggle_fast_forward hold_fast_forward hold_slowmotion pause_toggle \
            frame_advance reset menu_toggle save_state load_state state_slot_increase state_slot_decrease \
            screenshot audio_mute fps_toggle toggle_fullscreen grab_mouse_toggle game_focus_toggle rewind \
            netplay_game_watch shader_next shader_prev volume_up volume_down; do
            echo "input_${hotkey} = \"nul\""
        done
    } >"$1"
}
