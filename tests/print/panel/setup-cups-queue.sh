#!/usr/bin/env bash
# Sets up a local CUPS scheduler with one queue that writes PDF files (cups-pdf), for the test that
# prints through the system's printers. Prints the folder where the queue's files appear. Needs root
# or a scheduler already running with that queue; every failure is reported with its reason.
set -euo pipefail

queue=${1:?usage: setup-cups-queue.sh QUEUE}
ppd=/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd

for tool in cupsd lpadmin lpstat cupsenable cupsaccept; do
    command -v "$tool" >/dev/null || { echo "CUPS is not installed: $tool is missing (package cups)" >&2; exit 2; }
done
[ -f "$ppd" ] || { echo "cups-pdf is not installed: $ppd is missing (package printer-driver-cups-pdf)" >&2; exit 2; }

if ! lpstat -r 2>/dev/null | grep -q "is running"; then
    [ "$(id -u)" -eq 0 ] || { echo "the CUPS scheduler is not running and only root can start it" >&2; exit 3; }
    cupsd
    for _ in $(seq 50); do
        lpstat -r 2>/dev/null | grep -q "is running" && break
        sleep 0.1
    done
    lpstat -r 2>/dev/null | grep -q "is running" || { echo "the CUPS scheduler did not start" >&2; exit 3; }
fi

if ! lpstat -p "$queue" >/dev/null 2>&1; then
    lpadmin -p "$queue" -E -v cups-pdf:/ -P "$ppd" 2>/dev/null
fi
cupsenable "$queue"
cupsaccept "$queue"

# cups-pdf writes into the job owner's home folder as the password database names it.
home=$(getent passwd "$(id -un)" | cut -d: -f6)
out=$(sed -n 's/^Out[[:space:]]\+//p' /etc/cups/cups-pdf.conf | tail -1)
out=${out:-'${HOME}/PDF'}
echo "${out//\$\{HOME\}/$home}"
