"""Shared by the Wayland checks: a GNOME Shell session from start-gnome, stopped on
exit, and the helpers of shell-eval (loaded as the module `shell`)."""
import os
import signal
import subprocess
import sys
import types

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
HERE = os.path.dirname(os.path.abspath(__file__))

# shell-eval is a command without a .py name; run its code as a module.
shell = types.ModuleType('shell_eval')
_path = os.path.join(HERE, 'shell-eval')
shell.__file__ = _path
with open(_path) as _source:
    exec(compile(_source.read(), _path, 'exec'), shell.__dict__)


class Session:
    """with Session() as s: ... -- starts a shell, or uses the running one that GNOME_STATE
    names; s.spawn() starts programs that are ended, with the shell, on the way out."""

    def __enter__(self):
        self.own = not os.environ.get('GNOME_STATE')
        self.children = []
        if self.own:
            # Now and then the shell does not finish starting on a busy machine; start-gnome
            # then says what it saw and stops it, and one more start follows.
            for attempt in (1, 2):
                started = subprocess.run([os.path.join(HERE, 'start-gnome')], stdout=subprocess.PIPE, text=True)
                if started.returncode == 0:
                    break
                if attempt == 2:
                    started.check_returncode()
                print('start-gnome failed; starting it once more', file=sys.stderr, flush=True)
            out = started.stdout
            for line in out.splitlines():
                if line.startswith('export '):
                    key, value = line[len('export '):].split('=', 1)
                    os.environ[key] = value
        return self

    def spawn(self, argv, log, cwd=None, env=None):
        """Starts argv in a process group of its own, output to the file log."""
        with open(log, 'ab') as out:
            child = subprocess.Popen(argv, cwd=cwd, env=env, stdin=subprocess.DEVNULL, stdout=out,
                                     stderr=subprocess.STDOUT, start_new_session=True)
        self.children.append(child)
        return child

    def __exit__(self, *exc):
        for child in self.children:
            if child.poll() is None:
                os.killpg(child.pid, signal.SIGTERM)
        for child in self.children:
            try:
                child.wait(5)
            except subprocess.TimeoutExpired:
                os.killpg(child.pid, signal.SIGKILL)
                child.wait()
        if self.own:
            subprocess.run([os.path.join(HERE, 'stop-gnome'), os.environ['GNOME_STATE']], check=False)
            del os.environ['GNOME_STATE']
        return False
