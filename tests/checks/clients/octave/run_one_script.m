% Runs one script from its own folder in this function's workspace, so that what it leaves is cleared
% before the next; returns true when it raised an error.
function failed = run_one_script(file)
  failed = false;
  [folder, name, ext] = fileparts(file);
  previous = cd(folder);
  try
    source([name ext]);
  catch err
    fprintf(2, 'FAIL: %s: %s\n', file, err.message);
    failed = true;
  end
  cd(previous);
end
