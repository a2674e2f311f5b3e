% Runs the MATLAB scripts named on the command line, each from its own folder and in its own workspace,
% with figures invisible; reports every script that raises an error and exits with 1 when one did.
% Octave 7.3 may print "error: ignoring const execution_exception& while preparing to exit" at any
% exit: the exit status, not that line, tells the outcome.
1;
shims = fileparts(mfilename('fullpath'));
warning('off', 'Octave:shadowed-function');
warning('off', 'Octave:gnuplot-graphics');
addpath(shims);
graphics_toolkit('gnuplot');
set(0, 'defaultfigurevisible', 'off');
scripts = argv();
failed = 0;
for i = 1:numel(scripts)
  failed += run_one_script(scripts{i});
  close all;
end
printf('%d of %d scripts ran without error\n', numel(scripts) - failed, numel(scripts));
exit(failed > 0);
