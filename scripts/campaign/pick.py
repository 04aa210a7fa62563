#!/usr/bin/env python3
# Chooses one candidate per stage for every level so that each level lands on its target
# difficulty, never below the level before; writes the levels into argv[1].
import os as _os
HERE = _os.path.dirname(_os.path.abspath(__file__))
WORK = _os.environ.get('CAMPAIGN_WORK', '/tmp/tw-campaign')
import json, sys, os, itertools, subprocess
sys.path.insert(0, HERE)
from assemble import assemble
OUT = sys.argv[1]
os.makedirs(OUT, exist_ok=True)
pools = {}
def pool(key):
    if key not in pools:
        rows = []
        for k in key.split('|'):
            p = f'{WORK}/pools/{k}.jsonl'
            if os.path.exists(p):
                rows += [dict(json.loads(l), key=k) for l in open(p)]
        free = {(r['key'], r['seed']): r for r in rows if r['pin'] == 'free'}
        for r in rows:
            f = free.get((r['key'], r['seed']))
            r['gain'] = r['par'] - (r['base_par'] if 'base_par' in r else f['par'] if f else r['par'])
            r['pins'] = r['pin'].count('pin')
        pools[key] = rows
    return pools[key]

import re
def family(key):
    return re.sub(r'^[a-z]+', '', key)
used = set()
def ok(r, need):
    if 'r5band' in family(r['key']): return False
    if (family(r['key']), r['seed']) in used: return False
    if 'pin' in need and r['pins'] == 0: return False
    if 'gain' in need and r['gain'] <= 0: return False
    if 'nopin' in need and r['pins'] > 0: return False
    if 'gfail' in need and r['greedy']: return False
    if 'order' in need and r['worst'] < 2: return False
    if 'twopins' in need and r['pins'] < 2: return False
    if 'len' in need and 'len' not in r['pin']: return False
    if 'post' in need and 'post' not in r['pin']: return False
    if 'lock' in need and 'lock' not in r['pin']: return False
    if 'crumble' in need and 'crumble' not in r['pin']: return False
    if 'nomech' in need and ('len' in r['pin'] or 'post' in r['pin']): return False
    if 'detour' in need and 'detour' not in r['extra']: return False
    for n in need:
        if n.startswith('par>='):
            if r['par'] < int(n[5:]): return False
    return True

PLAN = json.load(open(sys.argv[2]))
PLAN = sorted([p for p in PLAN if p.get('first')], key=lambda p: p['level'], reverse=True) + [p for p in PLAN if not p.get('first')]
prev = 0.0
ceiling = 99.0
for item in PLAN:

    name, target = item['level'], item['target']
    stages = item['stages']  # [[key, [needs]], ...]
    options = []
    for key, need in stages:
        c = [r for r in pool(key) if ok(r, need)]
        c.sort(key=lambda r: r['score'])
        options.append(c)
    best = None
    # a few candidates per stage around the target share
    for combo in itertools.product(*[o[:: max(1, len(o) // 12)] + o[-3:] for o in options]):
        seeds = {(family(r['key']), r['seed']) for r in combo}
        if len(seeds) < len(combo): continue
        score = round(sum(r['score'] for r in combo), 1)
        if item.get('first'):
            if score > ceiling - 0.2: continue
        elif score < prev + 0.1 or score > ceiling - 0.2: continue
        if int(name[5:]) >= 10 and not any(r['worst'] >= 2 or not r['greedy'] for r in combo): continue
        if item.get('minpar') and sum(r['par'] for r in combo) < item['minpar']: continue
        d = abs(score - target)
        if best is None or d < best[0]:
            best = (d, score, combo)
    if best is None:
        print(name, 'NO CHOICE'); sys.exit(1)
    _, score, combo = best
    for r in combo: used.add((family(r['key']), r['seed']))
    if item.get('first'): ceiling = score
    else: prev = score
    assemble(os.path.join(HERE, '..', '..', 'assets', 'Levels', name + '.json'), [r['path'] for r in combo], f'{OUT}/{name}.json')
    print(name, score, [(r['key'], r['seed'], r['pin'], r['par'], r['score'], 'G' if r['greedy'] else 'g') for r in combo])
