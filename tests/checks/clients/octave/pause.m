% MATLAB shim: the scripts pause between frames; headless runs do not wait.
function pause(varargin)
end
