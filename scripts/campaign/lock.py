#!/usr/bin/env python3
# Variants of pooled candidates with a locked socket or a crumbling one.
import os as _os
HERE = _os.path.dirname(_os.path.abspath(__file__))
WORK = _os.environ.get('CAMPAIGN_WORK', '/tmp/tw-campaign')
import json, os, sys, concurrent.futures as cf
sys.path.insert(0, HERE)
from cand import check

def variants(base):
    st = base['stages'][0]
    n = len(st['sockets'])
    held = {e for r in st['ropes'] for e in r['ends']}
    out = []
    for s in range(n):
        v = json.loads(json.dumps(base)); v['version'] = 3
        v['stages'][0]['crumbling'] = [s]
        out.append((f'crumble{s}', v))
    for s in range(n):
        if s in held: continue
        for r in st['ropes']:
            v = json.loads(json.dumps(base)); v['version'] = 3
            v['stages'][0]['locks'] = [{'socket': s, 'opensWith': r['id']}]
            out.append((f'lock{s}.{r["id"]}', v))
    return out

def run(src):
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
        if s['par'] > src['par'] or not s['greedy']:
            res.append(s)
    return res

if __name__ == '__main__':
    key, out, n = sys.argv[1], sys.argv[2], int(sys.argv[3])
    rows = [json.loads(l) for l in open(f'{WORK}/pools/{key}.jsonl')]
    srcs = [r for r in rows if r['pin'] == 'free'][:n]
    with cf.ThreadPoolExecutor(3) as ex, open(f'{WORK}/pools/{out}.jsonl', 'w') as f:
        for res in ex.map(run, srcs):
            for s in res: f.write(json.dumps(s) + '\n')
