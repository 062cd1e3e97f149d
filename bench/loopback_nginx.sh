# Sourced by the bench scripts: serves a folder with nginx on 127.0.0.1 while the script runs.
#
#   start_loopback_nginx WORK PORT ROOT [ACCESS_LOG]
#
# writes WORK/nginx/nginx.conf (access log off unless a path is given), starts nginx in the
# background, sets nginx_pid for the caller's clean-up and returns once the port answers.
start_loopback_nginx() {
  local work=$1 port=$2 root=$3 access=${4:-off}
  mkdir -p "$work/nginx/logs"
  cat >"$work/nginx/nginx.conf" <<CONF
daemon off;
user root;
worker_processes 2;
pid $work/nginx/nginx.pid;
error_log $work/nginx/logs/error.log;
events { worker_connections 256; }
http {
  access_log $access;
  include /etc/nginx/mime.types;
  client_body_temp_path $work/nginx/body;
  proxy_temp_path $work/nginx/proxy;
  fastcgi_temp_path $work/nginx/fastcgi;
  uwsgi_temp_path $work/nginx/uwsgi;
  scgi_temp_path $work/nginx/scgi;
  sendfile on;
  server { listen 127.0.0.1:$port; root $root; index index.html; }
}
CONF
  nginx -c "$work/nginx/nginx.conf" -p "$work/nginx" &
  nginx_pid=$!
  for _ in $(seq 50); do
    (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && return 0
    sleep 0.1
  done
  echo "nginx did not answer on port $port" >&2
  return 1
}
