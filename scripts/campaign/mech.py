#!/usr/bin/env python3
# Variants of pooled candidates with the mechanics of version 3: one rope of its own length, or
# one post on the board; each judged by `levels check --details --physics`.
import os as _os
HERE = _os.path.dirname(_os.path.abspath(__file__))
WORK = _os.environ.get('CAMPAIGN_WORK', '/tmp/tw-campaign')
import json, os, sys, concurrent.futures as cf
sys.path.insert(0, HERE)
from cand import check

def variants(base):
    st = base['stages'][0]
    socks = st['sockets']
    out = []
    for ri, r in enumerate(st['ropes']):
        for L in (2.4, 3.0, 4.2, 4.8):
            v = json.loads(json.dumps(base)); v['version'] = 3
            v['stages'][0]['ropes'][ri]['length'] = L
            out.append((f'len{ri}.{L}', v))
    for ri, r in enumerate(st['ropes']):
        a, b = socks[r['ends'][0]], socks[r['ends'][1]]
        for t in (0.5, 0.35, 0.65):
            p = [round(a[0] + (b[0] - a[0]) * t, 3), round(a[1] + (b[1] - a[1]) * t, 3)]
            v = json.loads(json.dumps(base)); v['version'] = 3
            v['stages'][0]['posts'] = [p]
            out.append((f'post{ri}.{t}', v))
    return out

def run(src, key):
    base = json.load(open(src['path']))
    res = []
    for tag, v in variants(base):
        d = os.path.join(os.path.dirname(os.path.dirname(src['path'])), f"{src['pin']}+{tag}")
        os.makedirs(d, exist_ok=True)
        p = f'{d}/{base["name"]}.json'
        json.dump(v, open(p, 'w'), indent=1)
        c = check(p)
        if not c['ok'] or len(c['stages']) != 1: continue
        s = c['stages'][0]
        s.update(path=p, seed=src['seed'], pin=src['pin'] + '+' + tag, physics=c['physics'], base_par=src['par'])
        res.append(s)
    return res

if __name__ == '__main__':
    key, out = sys.argv[1], sys.argv[2]
    rows = [json.loads(l) for l in open(f'{WORK}/pools/{key}.jsonl')]
    n = int(sys.argv[3]) if len(sys.argv) > 3 else 8
    if len(sys.argv) > 4 and sys.argv[4] == 'pinned':
        # the best pinned variant of each seed
        best = {}
        for r in rows:
            if r['pin'] != 'free' and (r['seed'] not in best or r['score'] > best[r['seed']]['score']):
                best[r['seed']] = r
        srcs = sorted(best.values(), key=lambda r: -r['score'])[:n]
    else:
        srcs = [r for r in rows if r['pin'] == 'free'][:n]
    with cf.ThreadPoolExecutor(3) as ex, open(f'{WORK}/pools/{out}.jsonl', 'w') as f:
        for res in ex.map(lambda s: run(s, key), srcs):
            for s in res: f.write(json.dumps(s) + '\n')
