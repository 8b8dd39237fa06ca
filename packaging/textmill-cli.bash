# bash completion for textmill-cli. The commands and their options come from the
# program itself (textmill-cli --complete), so they never disagree with it.
_textmill_cli() {
  local cur prev words cword
  _init_completion -n = || return
  local cli=${words[0]}
  if [[ $cword -eq 1 ]]; then
    mapfile -t COMPREPLY < <(compgen -W "$("$cli" --complete 2>/dev/null)" -- "$cur")
    return
  fi
  local options
  options=$("$cli" --complete "${words[1]}" 2>/dev/null) || return
  # The value of an option that takes one: a file for FILE, nothing to offer otherwise.
  local line
  while IFS= read -r line; do
    if [[ $line == "$prev "* ]]; then
      case ${line#* } in
        FILE*) _filedir ;;
      esac
      return
    fi
  done <<<"$options"
  if [[ $cur == -* ]]; then
    mapfile -t COMPREPLY < <(compgen -W "$(cut -d' ' -f1 <<<"$options")" -- "$cur")
  else
    _filedir
  fi
}
complete -F _textmill_cli textmill-cli
