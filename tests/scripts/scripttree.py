"""What the script checks' tests share: a file written into the small tree a test builds."""
import os


def write(root, relative, text):
    """Writes text to root/relative, making the folders on the way."""
    path = os.path.join(root, relative)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, 'w', encoding='utf-8') as f:
        f.write(text)
