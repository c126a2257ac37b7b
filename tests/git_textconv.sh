#!/usr/bin/env bash
# git shows a change to items.dat as the changed line of its decompiled text.
#
#   tests/git_textconv.sh PROGRAM_DIR     (the directory that holds waretab)
#
# In a scratch repository, commits items.dat twice, the second time with one
# record changed, under the recipe
#   .gitattributes                         items.dat diff=waretab
#   git config diff.waretab.textconv       "waretab --decompile"
# and checks that `git diff HEAD~1` shows that record's line, and only it,
# removed and added as text.
set -euo pipefail

program_dir=$(cd "${1:?usage: $0 PROGRAM_DIR}" && pwd)
[[ -x $program_dir/waretab ]] || { echo "no waretab in $program_dir"; exit 1; }
export PATH=$program_dir:$PATH

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch"
git init -q repo
cd repo
git config user.name test
git config user.email test@example.invalid
git config diff.waretab.textconv "waretab --decompile"
echo "items.dat diff=waretab" >.gitattributes

compile() {
  printf '%s\n' "$@" >items.txt
  waretab
  rm items.txt
}

compile "[Weapons]" "0A01=Short sword,0100200010" "0A02=Long sword,0200400020" "[Armour]" "0B01=Leather,0500000001"
git add .gitattributes items.dat
git commit -q -m first
compile "[Weapons]" "0A01=Short sword,0100200010" "0A02=Long sword,0200400099" "[Armour]" "0B01=Leather,0500000001"
git commit -q -a -m second

if ! diff=$(git diff HEAD~1 -- items.dat); then
  echo "git diff failed: waretab --decompile did not give the text"
  exit 1
fi
changed=$(grep -E '^[-+][^-+]' <<<"$diff" || true)
expected=$'-0A02=Long sword,0200400020\n+0A02=Long sword,0200400099'
if [[ $changed != "$expected" ]]; then
  echo "git diff shows other changes than the one record's line:"
  echo "$diff"
  exit 1
fi
if grep -q '^Binary files' <<<"$diff"; then
  echo "git diff still compares the bytes:"
  echo "$diff"
  exit 1
fi
echo "git diff shows the changed record as text"
