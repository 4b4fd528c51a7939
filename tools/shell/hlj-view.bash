# bash completion for hlj-view
_hlj_view() {
    local cur="${COMP_WORDS[COMP_CWORD]}" prev="${COMP_WORDS[COMP_CWORD-1]}"
    case "$prev" in
    --audit) COMPREPLY=($(compgen -W "budget inside outside compare-budget compare-inside compare-outside" -- "$cur")); return ;;
    --view) COMPREPLY=($(compgen -W "job bid bid-sum building-sum" -- "$cur")); return ;;
    --lang) COMPREPLY=($(compgen -W "zh en" -- "$cur")); return ;;
    --data) COMPREPLY=($(compgen -d -- "$cur")); return ;;
    --screenshot|--plugin) COMPREPLY=($(compgen -f -- "$cur")); return ;;
    --frame) COMPREPLY=(); return ;;
    esac
    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "--frame --audit --view --lang --screenshot --plugin --data -h --help" -- "$cur"))
    else
        COMPREPLY=($(compgen -f -- "$cur"))
    fi
}
complete -o filenames -F _hlj_view hlj-view
