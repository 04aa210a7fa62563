#!/usr/bin/env python3
# A campaign level from chosen one-stage candidates: the old level's title, picture, light and
# sky; the candidates' stages side by side, 30 apart; ropes named in order across the stages.
import os as _os
HERE = _os.path.dirname(_os.path.abspath(__file__))
WORK = _os.environ.get('CAMPAIGN_WORK', '/tmp/tw-campaign')
import json, sys
def assemble(old_path, stage_paths, out_path):
    old = json.load(open(old_path))
    lvl = dict(old)
    stages = []
    versions = [json.load(open(p)).get('version', 1) for p in stage_paths]
    lvl['version'] = max(versions)
    n = 1
    for k, p in enumerate(stage_paths):
        st = json.load(open(p))['stages'][0]
        st['board']['position'] = [30.0 * k, 0.0, 0.0]
        renamed = {}
        for r in st['ropes']:
            renamed[r['id']] = f'Rope{n:02d}'
            r['id'] = f'Rope{n:02d}'
            n += 1
        for lock in st.get('locks', []):
            lock['opensWith'] = renamed[lock['opensWith']]
        stages.append(st)
    lvl['stages'] = stages
    assert n - 1 == len(old['picture']['nodes1']), (old_path, n - 1)
    json.dump(lvl, open(out_path, 'w'), indent=2)
