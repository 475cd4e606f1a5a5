#!/usr/bin/python3
"""Checks OAuth 1.0a HMAC-SHA1 signatures with oauthlib, for the loopback stand-ins of the services.

Reads one JSON request per line on stdin and answers one JSON line each: {"valid": bool, "oauth":
{the protocol items}, "error": text}. A request gives either its Authorization header, URL and
form body (the items are collected as RFC 5849 section 3.4.1.3 says), or the items themselves
("params", for forms whose fields carry the protocol items) with "signature".
"""
import hmac
import json
import sys
from urllib.parse import parse_qsl, quote, unquote_to_bytes, urlparse

from oauthlib.oauth1.rfc5849 import signature, utils


def encoded_form_items(body):
    """The items of a form body as RFC 5849 section 3.4.1.3.2 encodes them, the bytes of binary
    values kept."""
    items = []
    for pair in body.split('&') if body else []:
        name, _, value = pair.partition('=')
        items.append((quote(unquote_to_bytes(name.replace('+', ' ')), safe='~'),
                      quote(unquote_to_bytes(value.replace('+', ' ')), safe='~')))
    return items


def check(case):
    uri = case['uri']
    if 'form_body' in case:
        header = [(name, utils.unescape(value))
                  for name, value in utils.parse_authorization_header(case['authorization'])]
        sig = dict(header).get('oauth_signature', '')
        oauth = {name: value for name, value in header if name.startswith('oauth_') and name != 'oauth_signature'}
        encoded = encoded_form_items(case['form_body'])
        encoded += [(utils.escape(name), utils.escape(value)) for name, value in oauth.items()]
        encoded += [(utils.escape(name), utils.escape(value))
                    for name, value in parse_qsl(urlparse(uri).query, keep_blank_values=True)]
        normalized = '&'.join(name + '=' + value for name, value in sorted(encoded))
        return verify(case, oauth, normalized, sig)
    if 'params' in case:
        params = [tuple(pair) for pair in case['params']]
        sig = case['signature']
    else:
        headers = {'Authorization': case['authorization']}
        body = None
        if case.get('content_type', '').startswith('application/x-www-form-urlencoded'):
            body = case.get('body', '')
            headers['Content-Type'] = case['content_type']
        params = signature.collect_parameters(
            uri_query=urlparse(uri).query, body=body, headers=headers, exclude_oauth_signature=True,
            with_realm=False)
        sig = utils.unescape(dict(utils.parse_authorization_header(case['authorization'])).get('oauth_signature', ''))
    oauth = {name: value for name, value in params if name.startswith('oauth_')}
    return verify(case, oauth, signature.normalize_parameters(params), sig)


def verify(case, oauth, normalized, sig):
    if oauth.get('oauth_signature_method') != 'HMAC-SHA1':
        return {'valid': False, 'oauth': oauth, 'error': 'not HMAC-SHA1'}
    if oauth.get('oauth_consumer_key') != case['consumer_key']:
        return {'valid': False, 'oauth': oauth, 'error': 'wrong consumer key'}
    for item in ('oauth_nonce', 'oauth_timestamp'):
        if not oauth.get(item):
            return {'valid': False, 'oauth': oauth, 'error': item + ' missing'}
    token_secret = case['secrets'].get(oauth.get('oauth_token', ''), '')
    base = signature.signature_base_string(case['method'], signature.base_string_uri(case['uri']), normalized)
    expected = signature.sign_hmac_sha1(base, case['consumer_secret'], token_secret)
    valid = hmac.compare_digest(expected, sig)
    return {'valid': valid, 'oauth': oauth, 'error': '' if valid else 'signature mismatch (%s, not %s, key %r %r) over %s' % (sig, expected, case['consumer_secret'], token_secret, base)}


for line in sys.stdin:
    try:
        answer = check(json.loads(line))
    except Exception as error:  # a malformed request is an invalid one, never a dead checker
        answer = {'valid': False, 'oauth': {}, 'error': repr(error)}
    print(json.dumps(answer), flush=True)
