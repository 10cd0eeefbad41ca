# bash completion for zerofold-cli                         -*- shell-script -*-

_zerofold_cli()
{
    local cur prev words cword split
    _init_completion -s || return

    case $prev in
        -h | --help | --version)
            return
            ;;
        -o | --output)
            _filedir -d
            return
            ;;
        --files-from)
            _filedir
            return
            ;;
        -e | --extension | -z | --zeros | --undo)
            return
            ;;
    esac
    $split && return

    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W '--extension --output --zeros --dry-run --json
            --quiet --verbose --files-from --null --no-clobber --trailing-only --in-place
            --runs --undo --undo= --help --version
            -e -o -z -n -q -v -0 -h' -- "$cur"))
        [[ ${COMPREPLY-} == *= ]] && compopt -o nospace
        return
    fi
    _filedir
} &&
    complete -F _zerofold_cli zerofold-cli

# ex: filetype=sh
