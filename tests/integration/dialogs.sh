# For scenario scripts that answer the desktop's file dialogs in the real window (sourced inside
# xvfb-run, where lib.sh's helpers are not).

# The id of the first visible window whose title matches the pattern $1, waiting up to $2 tenths
# of a second (default 100); nothing and status 1 if none came.
find_dialog() {
  local dialog="" _
  for _ in $(seq "${2:-100}"); do
    dialog=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1) && [ -n "$dialog" ] && break
    sleep 0.1
  done
  [ -n "$dialog" ] && echo "$dialog"
}

# Answers dialog $1 (a window id; its title pattern $3) with the path $2 typed in and Enter, or
# Escape for "cancel"; returns once the dialog has gone.
answer_dialog() {
  local dialog=$1 answer=$2 pattern=$3 _
  sleep 1
  if [ "$answer" = cancel ]; then
    xdotool windowfocus --sync "$dialog" key Escape
  else
    xdotool key --window "$dialog" ctrl+a
    xdotool type --window "$dialog" --delay 20 "$answer"
    sleep 0.5
    xdotool key --window "$dialog" Return
  fi
  for _ in $(seq 100); do
    xdotool search --onlyvisible --name "$pattern" 2>/dev/null | grep -qx "$dialog" || break
    sleep 0.1
  done
  sleep 1
}
