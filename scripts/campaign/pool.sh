#!/bin/bash
work=${CAMPAIGN_WORK:-/tmp/tw-campaign}; mkdir -p "$work/pools"
while read key recipe pins; do
  python3 "$(dirname "$0")/cand.py" $key "$recipe" Level010 ${FIRST:-1} ${COUNT:-10} $pins > "$work/pools/$key.jsonl" 2>/dev/null
  echo "$key $(wc -l < "$work/pools/$key.jsonl")"
done < ${1:-$(dirname "$0")/recipes.txt}
