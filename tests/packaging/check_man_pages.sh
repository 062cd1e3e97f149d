#!/usr/bin/env bash
# Reads each manual page as an 80-column terminal shows it: groff has nothing to warn about,
# no line reaches past column 80, and no sentence is stretched with runs of blanks (the one
# wide gap allowed is between a short item tag and its text, as in "  130    被 Ctrl-C ...").
#   check_man_pages.sh PAGE...
set -euo pipefail
export LC_ALL=C.UTF-8
status=0
for page in "$@"; do
  warnings=$(man --warnings -l "$page" 2>&1 >/dev/null)
  if [[ -n $warnings ]]; then
    echo "$page: groff warns:"
    echo "$warnings"
    status=1
  fi
  MANWIDTH=80 man -l "$page" | perl -CS -ne '
    BEGIN { $page = shift @ARGV; $bad = 0 }
    chomp;
    my $width = 0;
    $width += /\p{East_Asian_Width=Wide}|\p{East_Asian_Width=Fullwidth}/ ? 2 : 1 for split //;
    if ($width > 80) { print "$page: $width columns: $_\n"; $bad = 1 }
    # The header and the footer spread their three parts by design.
    next if $. == 1 || eof;
    my $text = $_;
    $text =~ s/^ {7}\S{1,5} +(?=\S)// if /^( {7}\S{1,5} +)\S/ && length($1) == 14;
    $text =~ s/^ +//;
    if ($text =~ /\S {2,}\S/) { print "$page: blanks inside a sentence: $_\n"; $bad = 1 }
    END { exit $bad }
  ' "$page" || status=1
done
exit $status
