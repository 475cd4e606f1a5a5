#!/usr/bin/python3
"""Signs requests with oauthlib, the reference for our OAuth 1.0a headers.

Reads a JSON list of cases on stdin (method, url, body pairs, credentials, flags, nonce, time) and
writes the JSON list of the Authorization header values that oauthlib gives for them.
"""
import json
import sys
from urllib.parse import quote, urlencode

from oauthlib import oauth1


def sign(case):
    flags = case['flags']
    client = oauth1.Client(
        case['consumerKey'],
        client_secret=case['consumerSecret'],
        resource_owner_key=case['token'] if flags & 1 else None,
        resource_owner_secret=case['tokenSecret'],
        callback_uri=case['callback'] if flags & 2 else None,
        verifier=case['verifier'] if flags & 4 else None,
        signature_method=oauth1.SIGNATURE_HMAC_SHA1,
        nonce=case['nonce'],
        timestamp=case['timestamp'])
    body = None
    headers = {}
    if case['pairs']:
        body = urlencode([tuple(pair) for pair in case['pairs']], quote_via=quote)
        headers['Content-Type'] = 'application/x-www-form-urlencoded'
    _, signed, _ = client.sign(case['url'], http_method=case['method'], body=body, headers=headers)
    return signed['Authorization']


print(json.dumps([sign(case) for case in json.load(sys.stdin)]))
