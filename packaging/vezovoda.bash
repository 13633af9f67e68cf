# bash completion for vezovoda: the host options and their values.

# --drive X=DIR[:ro]: first the letter and its '=', then the folder.
_vezovoda_drive()
{
    if [[ $cur != [A-Za-z]=* ]]; then
        COMPREPLY=($(compgen -W "$(printf '%s= ' {A..Z})" -- "${cur^^}"))
        compopt -o nospace
        return
    fi
    local letter=${cur%%=*}
    cur=${cur#*=}
    _filedir -d
    # Bash replaces the text after the last '=' only, unless '=' is no word
    # break; then the reply is the whole word.
    if [[ $COMP_WORDBREAKS != *=* ]]; then
        COMPREPLY=("${COMPREPLY[@]/#/$letter=}")
    fi
}

_vezovoda()
{
    local cur prev words cword split
    _init_completion -s || return

    case $prev in
        --keys | --record | --screen-out | --log | --answers | --save-answers)
            _filedir
            return
            ;;
        --drive)
            _vezovoda_drive
            return
            ;;
        --current-drive)
            COMPREPLY=($(compgen -W "$(printf '%s ' {A..Z})" -- "${cur^^}"))
            return
            ;;
        --frontend)
            COMPREPLY=($(compgen -W 'screen lines' -- "$cur"))
            return
            ;;
    esac
    $split && return

    COMPREPLY=($(compgen -W '--drive --current-drive --frontend --keys --answers
        --record --save-answers --screen-out --log --dry-run --no-progress --help
        --version' -- "$cur"))
}
complete -F _vezovoda vezovoda
