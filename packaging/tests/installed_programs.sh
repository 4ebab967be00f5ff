#!/usr/bin/env bash
# installed_programs.sh BUILD_DIR PROBE_PLUGINS CMAKE APP_ID VERSION
# Installs the suite into a temporary DESTDIR. Every installed command answers
# --help and --version without a display, making nothing in a new user's
# home. Each program is started offscreen as its menu entry does (the entry's
# Exec and Path, for a user whose home is new), with the window probe working
# the window. Checks that each program finds its files in the user's data
# folder, that a file the user changed is kept, that a data folder that
# cannot be made, or an empty one shared through its group, is named in a
# message while the program still starts, that a HOSPITAL_DATA_HOME that
# names no folder, or one not setgid, is refused with nothing made, and that
# --check finds the desk the first starts made in order. The copy tool runs
# from the path and has its manual page.
set -euo pipefail
build=$1
plugins=$2
cmake=$3
app_id=$4
version=$5
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
dest=$work/dest
DESTDIR=$dest "$cmake" --install "$build" --prefix /usr >/dev/null
home=$work/home
data=$home/.local/share/hospital-suite
mkdir -p "$home" "$work/elsewhere"
failed=0

# start ENTRY STEPS [VAR=VALUE...]: prints what the probe saw.
start() {
  local entry=$dest/usr/share/applications/$app_id.$1.desktop steps=$2
  shift 2
  local command folder
  command=$(sed -n 's/^Exec=//p' "$entry")
  command=${command%% *}
  folder=$(sed -n 's/^Path=//p' "$entry")
  folder=${folder:+$dest$folder}
  (cd "${folder:-$work/elsewhere}" &&
    env -u XDG_DATA_HOME -u HOSPITAL_DATA_HOME HOME="$home" QT_QPA_PLATFORM=offscreen \
      QT_PLUGIN_PATH="$plugins" QT_QPA_GENERIC_PLUGINS=windowprobe WINDOW_PROBE_STEPS="$steps" "$@" \
      "$dest/usr/bin/$command" 2>&1)
}

# expect WHAT OUTPUT LINE...: every LINE is one line of OUTPUT.
expect() {
  local what=$1 output=$2
  shift 2
  for line in "$@"; do
    if ! grep -qxF -- "$line" <<<"$output"; then
      echo "FAIL $what: no line '$line' in:"
      sed 's/^/  | /' <<<"$output"
      failed=1
    fi
  done
}

# expect_text WHAT OUTPUT TEXT: OUTPUT holds TEXT somewhere.
expect_text() {
  if ! grep -qF -- "$3" <<<"$2"; then
    echo "FAIL $1: no '$3' in:"
    sed 's/^/  | /' <<<"$2"
    failed=1
  fi
}

# expect_file WHAT PATH: PATH is a file.
expect_file() {
  [[ -f $2 ]] || { echo "FAIL $1: $2 is missing"; failed=1; }
}

# --help and --version are answered without a display, for a user whose home
# is new, and make nothing there (no data folder, no settings): they work
# over ssh and in scripts. The first line of --version is "NAME VERSION".
bare=$work/bare-home
mkdir -p "$bare"
for path in "$dest"/usr/bin/*; do
  program=${path##*/}
  for option in --help -h --version; do
    status=0
    out=$(cd "$work/elsewhere" &&
      env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u XDG_DATA_HOME -u XDG_CONFIG_HOME -u HOSPITAL_DATA_HOME \
        HOME="$bare" "$path" "$option" 2>"$work/stderr") || status=$?
    made=$(find "$bare" "$work/elsewhere" -mindepth 1)
    if [[ -n $made ]]; then
      echo "FAIL $program $option made:"
      sed 's/^/  | /' <<<"$made"
      failed=1
      rm -rf "$bare" "$work/elsewhere" && mkdir -p "$bare" "$work/elsewhere"
    fi
    if ((status != 0)); then
      echo "FAIL $program $option: exit status $status, output:"
      sed 's/^/  | /' - "$work/stderr" <<<"$out"
      failed=1
      continue
    fi
    case $option in
    --help | -h) expect_text "$program $option" "$out" "--version" ;;
    --version) expect "$program --version" "$(head -1 <<<"$out")" "$program $version" ;;
    esac
    # The query program's help names its own option as well.
    if [[ $program == natal_query_@(af|en) && $option == --help ]]; then
      expect_text "$program --help" "$out" "--show-connection"
    fi
  done
done

# The query program: its database lies beside "the program", in the data folder.
out=$(start natal_query_af "")
expect "natal_query_af" "$out" "stbQ1: Databasis is gekoppel." "icon: present" "folder: $data/natal_query"
out=$(start natal_query_en "")
expect "natal_query_en" "$out" "stbQ1: Database is connected." "icon: present" "folder: $data/natal_query"
expect_file "query samples" "$data/natal_query/BABAINFO.mdb"
expect_file "query samples" "$data/natal_query/BABIESINFO.mdb"

# --check on the desk the first starts made, without a display: every point
# holds (the report program's default printer is the machine's).
for entry in natal_query_af natal_query_en ward_register_af ward_register_en vitals_report_af vitals_report_en; do
  status=0
  out=$(cd "$work/elsewhere" &&
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u XDG_DATA_HOME -u XDG_CONFIG_HOME -u HOSPITAL_DATA_HOME \
      HOME="$home" XDG_CONFIG_DIRS="$work/no-settings" "$dest/usr/bin/$entry" --check 2>&1) || status=$?
  folder=${entry%_*}
  case $entry in
  *_af) expect "$entry --check" "$out" "datavouer $data/$folder: ok" ;;
  *) expect "$entry --check" "$out" "data folder $data/$folder: ok" ;;
  esac
  unmet=$(grep -v ': ok$' <<<"$out" | grep -v 'default printer\|verstekdrukker' || true)
  if [[ -n $unmet ]] || { ((status != 0)) && ! grep -q 'There is no default printer' <<<"$out"; }; then
    echo "FAIL $entry --check: exit status $status, output:"
    sed 's/^/  | /' <<<"$out"
    failed=1
  fi
done

# The copy tool: on the path with its manual page, and it runs.
out=$("$dest/usr/bin/natal_query_copy" --help 2>&1) || { echo "FAIL natal_query_copy --help: $out"; failed=1; }
expect "natal_query_copy --help" "$out" "Exit status:"
expect_file "copy tool's manual page" "$dest/usr/share/man/man1/natal_query_copy.1.gz"
for schema in postgres_babainfo.sql postgres_babiesinfo.sql; do
  expect_file "server schema" "$dest/usr/share/hospital-suite/sql/$schema"
done

# The ward register: a transfer lands in its data folder.
for edition in af:edtNaam:chkFisio:bmbRegistreer:bmbVerwyder:WaakEenheid.txt \
               en:edtName:chkPhysio:bmbRegister:bmbRemove:ICUWARD.txt; do
  IFS=: read -r ed name physio register remove file <<<"$edition"
  out=$(start ward_register_$ed "$name=Anna;$physio;$register;edtNr=1;$remove")
  expect "ward_register_$ed" "$out" "icon: present" "folder: $data/ward_register"
  expect_file "ward_register_$ed transfer" "$data/ward_register/$file"
done

# The report program: the sample account from the sample files.
out=$(start vitals_report_af "edtNommer=AB12;bmbVerslag")
expect "vitals_report_af" "$out" "icon: present" "folder: $data/vitals_report"
grep -q "^redVerslag: REKENING NOMMER: AB12.*BABA: VAN DER MERWE, JAN" <<<"$out" ||
  { echo "FAIL vitals_report_af: no sample account in:"; echo "$out"; failed=1; }

# A new user on a desk with a decimal comma: the first start lays the sample
# readings in the user's own separators, so the sample account reads there too.
# Qt takes the regional settings from LC_ALL whether or not the system has
# that locale generated.
home_af=$work/home-af
mkdir -p "$home_af"
out=$(start vitals_report_af "edtNommer=AB12;bmbVerslag" HOME="$home_af" LC_ALL=af_ZA.UTF-8)
expect "vitals_report_af under af_ZA" "$out" "folder: $home_af/.local/share/hospital-suite/vitals_report"
grep -q "^redVerslag: REKENING NOMMER: AB12.*"$'06:00\t36,90'".*"$'12:00\t36,46\t*' <<<"$out" ||
  { echo "FAIL vitals_report_af under af_ZA: no sample readings in:"; echo "$out"; failed=1; }

# A file the user changed stays as it is on the next start.
printf 'AB12,Eie,Baba,2024/03/15,Maria,Saal 3\r\n' >"$data/vitals_report/INFO.TXT"
out=$(start vitals_report_en "edtNumber=AB12;bmbReport")
grep -q "^redReport: Account number: AB12.*BABY: BABA, EIE" <<<"$out" ||
  { echo "FAIL vitals_report_en: the user's INFO.TXT was not kept:"; echo "$out"; failed=1; }

# A data folder that cannot be made: named in a message, the program starts.
out=$(start natal_query_en "" XDG_DATA_HOME=/proc/self/fdinfo/suite)
expect "unusable data folder" "$out" \
  'dialog: Cannot create folder "/proc/self/fdinfo/suite/hospital-suite/natal_query". No such file or directory.' \
  "stbQ1: Database NOT connected."

# A HOSPITAL_DATA_HOME that names no folder (a typing error, a share not
# mounted yet) is refused, naming the folder and the variable: no private
# folder of samples is made in its place, nor anything in the home.
missing=$work/hospital-share/not-mounted
for entry in natal_query_af natal_query_en ward_register_af ward_register_en vitals_report_af vitals_report_en; do
  home_new=$work/home-$entry
  mkdir -p "$home_new"
  status=0
  out=$(start $entry "" HOME="$home_new" HOSPITAL_DATA_HOME="$missing") || status=$?
  made=$(find "$home_new" -mindepth 1)
  [[ ! -e $work/hospital-share ]] || made+=" $work/hospital-share"
  if ((status == 0)) || [[ -n $made ]] || ! grep -qF -- "$missing" <<<"$out" || ! grep -qF HOSPITAL_DATA_HOME <<<"$out"; then
    echo "FAIL $entry with a HOSPITAL_DATA_HOME that names no folder: exit status $status, made '$made', output:"
    sed 's/^/  | /' <<<"$out"
    failed=1
    rm -rf "$work/hospital-share"
  fi
done

# An empty folder shared through its group (2770): no samples go into the
# hospital's live folder, the folder is named, and nothing is connected.
mkdir -m 2770 -p "$work/hospital/natal_query"
out=$(start natal_query_en "" HOSPITAL_DATA_HOME="$work/hospital")
expect "empty shared data folder" "$out" \
  "dialog: Shared folder \"$work/hospital/natal_query\" holds no files. Put the hospital's files in it; no samples are copied into a shared folder." \
  "stbQ1: Database NOT connected."
[[ -z $(ls -A "$work/hospital/natal_query") ]] ||
  { echo "FAIL empty shared data folder: samples copied into it"; failed=1; }

# A hospital's folder that is not setgid would leave the first user's files
# to that user alone: refused before anything is copied, with the chmod.
mkdir -m 0770 -p "$work/stranding/vitals_report"
status=0
out=$(start vitals_report_en "" HOSPITAL_DATA_HOME="$work/stranding") || status=$?
expect_text "hospital folder not setgid" "$out" "sudo chmod g+rwxs '$work/stranding/vitals_report'"
if ((status == 0)) || [[ -n $(ls -A "$work/stranding/vitals_report") ]]; then
  echo "FAIL hospital folder not setgid: exit status $status, made: $(ls -A "$work/stranding/vitals_report")"
  failed=1
fi

exit $failed
